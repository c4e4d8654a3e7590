package velmora.publish;

import java.io.IOException;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.function.LongSupplier;
import velmora.common.proxy.ProxyRule;

/**
 * velmora-publish: the maintainer's tool for the update service. Every command
 * checks all of its input before it writes anything, so a refused command
 * leaves the directory as it was.
 */
public final class Main {
    static final String USAGE = Usage.all();

    private final PrintStream out;
    private final PrintStream err;
    private final LongSupplier epochSeconds;

    Main(PrintStream out, PrintStream err) {
        this(out, err, () -> System.currentTimeMillis() / 1000);
    }

    /** @param epochSeconds the clock new sequences are taken from */
    Main(PrintStream out, PrintStream err, LongSupplier epochSeconds) {
        this.out = out;
        this.err = err;
        this.epochSeconds = epochSeconds;
    }

    public static void main(String[] args) {
        System.exit(run(Arrays.asList(args), System.out, System.err));
    }

    /** Runs one command; answers its exit status. */
    public static int run(List<String> args, PrintStream out, PrintStream err) {
        return new Main(out, err).run(args);
    }

    int run(List<String> args) {
        if (args.isEmpty()) {
            err.print(USAGE);
            return 2;
        }
        String command = args.get(0);
        if (List.of("--help", "-h", "help").contains(command)) {
            boolean one = args.size() == 2 && Usage.isCommand(args.get(1));
            out.print(one ? Usage.of(args.get(1)) : USAGE);
            return 0;
        }
        List<String> rest = args.subList(1, args.size());
        try {
            if (!Usage.isCommand(command)) throw new Arguments.UsageException("unknown command " + command);
            Arguments parsed = Arguments.parse(rest, valueOptions(command), flags(command));
            if (parsed.help()) {
                out.print(Usage.of(command));
                return 0;
            }
            return switch (command) {
                case "keygen" -> keygen(parsed);
                case "public-key" -> publicKey(parsed);
                case "subchannel" -> subchannel(parsed);
                case "promote" -> promote(parsed);
                case "agent" -> agent(parsed);
                case "check" -> check(parsed);
                case "cache-headers" -> cacheHeaders(parsed);
                default -> throw new Arguments.UsageException("unknown command " + command);
            };
        } catch (Arguments.UsageException e) {
            err.println("velmora-publish: " + e.getMessage());
            err.print(Usage.isCommand(command) ? Usage.of(command) : USAGE);
            return 2;
        } catch (PublishException.PartlyDone e) {
            err.println("velmora-publish: " + e.getMessage());
            return 1;
        } catch (PublishException e) {
            err.println("velmora-publish: " + e.getMessage() + "; nothing was changed");
            return 1;
        } catch (IllegalArgumentException e) {
            // A path refused by the update directory (outside it, or through a symbolic link), before any write.
            err.println("velmora-publish: " + e.getMessage() + "; nothing was changed");
            return 1;
        } catch (UncheckedIOException e) {
            err.println("velmora-publish: " + e.getMessage());
            return 1;
        }
    }

    private static Set<String> valueOptions(String command) {
        return switch (command) {
            case "keygen", "public-key" -> Set.of("--key");
            case "subchannel" ->
                Set.of(
                        "--dir",
                        "--key",
                        "--name",
                        "--mc-version",
                        "--loader-version",
                        "--update-url",
                        "--unsup-config",
                        "--sequence-from");
            case "promote" -> Set.of("--dir", "--name", "--public-key");
            case "agent" -> Set.of("--dir", "--key", "--archive", "--public-key", "--sequence-from");
            case "check" -> Set.of("--public-key", "--subchannel", "--key", "--sequence-from");
            case "cache-headers" -> Set.of("--update-url", "--out");
            default -> Set.of();
        };
    }

    private static Set<String> flags(String command) {
        return command.equals("subchannel") ? Set.of("--replace") : Set.of();
    }

    private int keygen(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        Path file = Path.of(args.required("--key"));
        SigningKey key = SigningKey.generate();
        key.saveNew(file);
        err.println("velmora-publish: wrote the signing key to " + file
                + " (readable by you only; keep it secret and backed up). Its public key:");
        out.println(key.publicKeyBase64());
        return 0;
    }

    private int publicKey(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        out.println(SigningKey.load(Path.of(args.required("--key"))).publicKeyBase64());
        return 0;
    }

    private int subchannel(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        UpdateDirectory dir = new UpdateDirectory(Path.of(args.required("--dir")));
        String name = Inputs.subchannelName(args.required("--name"));
        String mcVersion = Inputs.gameVersion(args.required("--mc-version"));
        String loaderVersion = Inputs.loaderVersion(args.required("--loader-version"));
        String updateUrl = Inputs.serviceAddress(args.required("--update-url"));
        String unsupConfig = Inputs.unsupConfig(Path.of(args.required("--unsup-config")));
        long floor = sequenceFloor(args);
        Path keyFile = Path.of(args.required("--key"));
        SigningKey key = SigningKey.loadForSigning(keyFile);
        Path recordFile = PublishedSequences.fileFor(keyFile);
        PublishedSequences published = PublishedSequences.read(recordFile);
        String path = UpdateDirectory.infoPath(name);
        if (dir.exists(path) && !args.flag("--replace")) {
            // Installations compare subchannel names only: a changed description under an old name reaches nobody.
            throw new PublishException("subchannel \"" + name + "\" is already published in " + dir.root()
                    + "; publish a new name (or give --replace to rewrite it)");
        }
        Publisher publisher = new Publisher(dir, key);
        long sequence = NextSequence.after(
                Math.max(publisher.highestSubchannelSequence(), published.subchannelSequence()),
                floor,
                epochSeconds.getAsLong());
        publisher.subchannel(
                name,
                new Subchannel(mcVersion, loaderVersion, updateUrl, unsupConfig, key.publicKeyBase64()),
                sequence);
        out.println("wrote " + dir.file(path) + " and its signature (sequence " + sequence + ")");
        record(recordFile, published.withSubchannel(name, sequence));
        return 0;
    }

    private int promote(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        UpdateDirectory dir = new UpdateDirectory(Path.of(args.required("--dir")));
        String name = Inputs.subchannelName(args.required("--name"));
        String path = UpdateDirectory.infoPath(name);
        if (!dir.exists(path) || !dir.exists(path + UpdateDirectory.SIGNATURE_SUFFIX)) {
            throw new PublishException("subchannel \"" + name + "\" is not published in " + dir.root()
                    + " (run velmora-publish subchannel first)");
        }
        String givenKey = args.optional("--public-key");
        if (givenKey != null) Inputs.publicKey(givenKey);
        Deployment.checkPromotion(dir, name, givenKey);
        new Publisher(dir, null).promote(name);
        out.println("latest_subchannel now names \"" + name + "\"");
        return 0;
    }

    private int agent(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        UpdateDirectory dir = new UpdateDirectory(Path.of(args.required("--dir")));
        byte[] archive = Inputs.agentArchive(Path.of(args.required("--archive")));
        long floor = sequenceFloor(args);
        Path keyFile = Path.of(args.required("--key"));
        SigningKey key = SigningKey.loadForSigning(keyFile);
        Path recordFile = PublishedSequences.fileFor(keyFile);
        PublishedSequences published = PublishedSequences.read(recordFile);
        String givenKey = args.optional("--public-key");
        if (givenKey != null) Inputs.publicKey(givenKey);
        Deployment.checkSigningKey(dir, key, givenKey);
        String path = Publisher.agentPath(archive);
        long sequence = NextSequence.after(
                Math.max(Publisher.agentSequence(dir).orElse(0), published.agentSequence()),
                floor,
                epochSeconds.getAsLong());
        List<String> written = new Publisher(dir, key).agent(archive, path, sequence);
        out.println("wrote " + String.join(", ", written) + " in " + dir.root() + " (sha256 "
                + Publisher.sha256(archive) + ", sequence " + sequence + ")");
        record(recordFile, published.withAgent(sequence));
        return 0;
    }

    private int check(Arguments args) throws Arguments.UsageException, PublishException {
        if (args.positional().size() != 1) throw new Arguments.UsageException("check needs one URL");
        String url = args.positional().get(0);
        Inputs.serviceAddress(url.endsWith("/") ? url : url + "/");
        String key = args.optional("--public-key");
        if (key != null) Inputs.publicKey(key);
        for (String name : args.all("--subchannel")) Inputs.subchannelName(name);
        String keyFile = args.optional("--key");
        Path recordFile = keyFile == null ? null : PublishedSequences.fileFor(Path.of(keyFile));
        ServiceCheck.Expected expected = new ServiceCheck.Expected(
                recordFile, recordFile == null ? null : PublishedSequences.read(recordFile), sequenceFloor(args));
        int problems =
                new ServiceCheck(url, key, out, ProxyRule.forThisMachine(), expected).run(args.all("--subchannel"));
        return problems == 0 ? 0 : 1;
    }

    private int cacheHeaders(Arguments args) throws Arguments.UsageException, PublishException {
        noPositional(args);
        String updateUrl = Inputs.serviceAddress(args.required("--update-url"));
        CacheHeaders headers = CacheHeaders.forService(updateUrl);
        Path outDir = Path.of(args.required("--out"));
        out.print(headers.table());
        for (String written : headers.writeInto(outDir)) out.println("wrote " + written);
        return 0;
    }

    /** The floor {@code --sequence-from} gives, 0 without it. */
    private static long sequenceFloor(Arguments args) throws Arguments.UsageException, PublishException {
        String given = args.optional("--sequence-from");
        return given == null ? 0 : NextSequence.parseFloor(given);
    }

    /**
     * Keeps what was just published beside the key. The documents are in place already, so a
     * failure here says so instead of claiming nothing changed.
     */
    private void record(Path file, PublishedSequences published) throws PublishException {
        try {
            published.write(file);
        } catch (IOException e) {
            throw new PublishException.PartlyDone(
                    "published, but the record of published sequences " + file + " could not be written ("
                            + e.getMessage() + "); later publishes still continue above the time of signing",
                    e);
        }
    }

    private static void noPositional(Arguments args) throws Arguments.UsageException {
        if (!args.positional().isEmpty()) {
            throw new Arguments.UsageException(
                    "unexpected argument " + args.positional().get(0));
        }
    }
}
