package velmora.publish;

import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Set;

/**
 * velmora-publish: the maintainer's tool for the update service. Every command
 * checks all of its input before it writes anything, so a refused command
 * leaves the directory as it was.
 */
public final class Main {
    static final String USAGE = """
            usage: velmora-publish COMMAND [OPTIONS]
              keygen     --key FILE
                         makes an Ed25519 signing key in FILE (owner-only, never overwritten)
                         and prints its public key, the form the installer's publicKey takes
              public-key --key FILE
                         prints the public key of an existing signing key
              subchannel --dir DIR --key FILE --name NAME --mc-version V --loader-version V
                         --update-url URL --unsup-config FILE [--replace]
                         writes subchannel/NAME/info.json and its signature
              promote    --dir DIR --name NAME [--public-key KEY]
                         points latest_subchannel at a published subchannel, once its
                         signature matches the deployment's key and it is not older
              agent      --dir DIR --key FILE --archive FILE [--public-key KEY]
                         publishes an agent archive with latest_brenvo.json and its signature,
                         when FILE's key is the deployment's key
              check      URL [--public-key KEY] [--subchannel NAME]...
                         reads the service at URL as installations do and reports every problem
            exit status: 0 done (check: no problems), 1 refused or problems found, 2 wrong usage
            """;

    private final PrintStream out;
    private final PrintStream err;

    Main(PrintStream out, PrintStream err) {
        this.out = out;
        this.err = err;
    }

    public static void main(String[] args) {
        System.exit(run(Arrays.asList(args), System.out, System.err));
    }

    /** Runs one command; answers its exit status. */
    public static int run(List<String> args, PrintStream out, PrintStream err) {
        return new Main(out, err).run(args);
    }

    private int run(List<String> args) {
        if (args.isEmpty() || args.get(0).equals("--help") || args.get(0).equals("help")) {
            (args.isEmpty() ? err : out).print(USAGE);
            return args.isEmpty() ? 2 : 0;
        }
        List<String> rest = args.subList(1, args.size());
        try {
            return switch (args.get(0)) {
                case "keygen" -> keygen(Arguments.parse(rest, Set.of("--key"), Set.of()));
                case "public-key" -> publicKey(Arguments.parse(rest, Set.of("--key"), Set.of()));
                case "subchannel" ->
                    subchannel(Arguments.parse(
                            rest,
                            Set.of(
                                    "--dir",
                                    "--key",
                                    "--name",
                                    "--mc-version",
                                    "--loader-version",
                                    "--update-url",
                                    "--unsup-config"),
                            Set.of("--replace")));
                case "promote" -> promote(Arguments.parse(rest, Set.of("--dir", "--name", "--public-key"), Set.of()));
                case "agent" ->
                    agent(Arguments.parse(rest, Set.of("--dir", "--key", "--archive", "--public-key"), Set.of()));
                case "check" -> check(Arguments.parse(rest, Set.of("--public-key", "--subchannel"), Set.of()));
                default -> throw new Arguments.UsageException("unknown command " + args.get(0));
            };
        } catch (Arguments.UsageException e) {
            err.println("velmora-publish: " + e.getMessage());
            err.print(USAGE);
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
        SigningKey key = SigningKey.loadForSigning(Path.of(args.required("--key")));
        String path = UpdateDirectory.infoPath(name);
        if (dir.exists(path) && !args.flag("--replace")) {
            // Installations compare subchannel names only: a changed description under an old name reaches nobody.
            throw new PublishException("subchannel \"" + name + "\" is already published in " + dir.root()
                    + "; publish a new name (or give --replace to rewrite it)");
        }
        Publisher publisher = new Publisher(dir, key);
        long sequence = publisher.highestSubchannelSequence() + 1;
        publisher.subchannel(
                name, new Subchannel(mcVersion, loaderVersion, updateUrl, unsupConfig, key.publicKeyBase64()));
        out.println("wrote " + dir.file(path) + " and its signature (sequence " + sequence + ")");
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
        SigningKey key = SigningKey.loadForSigning(Path.of(args.required("--key")));
        String givenKey = args.optional("--public-key");
        if (givenKey != null) Inputs.publicKey(givenKey);
        Deployment.checkSigningKey(dir, key, givenKey);
        String path = Publisher.agentPath(archive);
        List<String> written = new Publisher(dir, key).agent(archive, path);
        out.println(
                "wrote " + String.join(", ", written) + " in " + dir.root() + " (sha256 " + Publisher.sha256(archive)
                        + ", sequence " + Publisher.agentSequence(dir).orElse(0) + ")");
        return 0;
    }

    private int check(Arguments args) throws Arguments.UsageException, PublishException {
        if (args.positional().size() != 1) throw new Arguments.UsageException("check needs one URL");
        String url = args.positional().get(0);
        Inputs.serviceAddress(url.endsWith("/") ? url : url + "/");
        String key = args.optional("--public-key");
        if (key != null) Inputs.publicKey(key);
        for (String name : args.all("--subchannel")) Inputs.subchannelName(name);
        int problems = new ServiceCheck(url, key, out).run(args.all("--subchannel"));
        return problems == 0 ? 0 : 1;
    }

    private static void noPositional(Arguments args) throws Arguments.UsageException {
        if (!args.positional().isEmpty()) {
            throw new Arguments.UsageException(
                    "unexpected argument " + args.positional().get(0));
        }
    }
}
