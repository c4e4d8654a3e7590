package velmora.publish;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.OptionalLong;
import java.util.Set;
import java.util.regex.Pattern;
import velmora.common.DecodedBody;
import velmora.common.DocumentText;
import velmora.common.JsonStrings;
import velmora.common.NetworkFailures;
import velmora.common.PlainJson;
import velmora.common.SignatureCheck;
import velmora.common.UpdateDocumentLimits;
import velmora.common.UserAgent;
import velmora.common.proxy.ProxiedClient;
import velmora.common.proxy.ProxyRule;

/**
 * Reads a deployed update service over HTTP the way installations read it (the
 * same paths, headers, user agent, decoding, size limits and signature rule) and reports each document: "ok",
 * "FAIL" with the reason, or "note" for what works but deserves a look.
 */
public final class ServiceCheck {
    private static final Pattern DIGEST = Pattern.compile("[0-9a-f]{64}");
    private static final Duration TIME_LIMIT = Duration.ofSeconds(60);
    /**
     * How often each document is fetched: a service whose answers differ (mirrors or caches
     * holding different states, or another key's documents half the time) fails every run.
     */
    static final int SAMPLES = 3;

    /**
     * What the maintainer expects of the service's sequences.
     *
     * @param recordFile where {@code published} was read, or null when no key was given
     * @param published  what the tool last published with the key, or null
     * @param floor      the lowest sequence the service may serve ({@code --sequence-from}), 0 for any
     */
    record Expected(Path recordFile, PublishedSequences published, long floor) {
        static final Expected NOTHING = new Expected(null, null, 0);
    }

    private final HttpClient client;
    private final ProxyRule proxies;
    private final String base;
    private final String givenKey;
    private final PrintStream out;
    private final Expected expected;
    private int problems;
    /** The sequence of each subchannel checked, absent for a description without one. */
    private final Map<String, OptionalLong> sequences = new LinkedHashMap<>();

    /**
     * @param givenKey the key the released installer carries (Base64), or null to check each
     *                 subchannel's documents with the key that subchannel names
     */
    public ServiceCheck(String base, String givenKey, PrintStream out) {
        this(base, givenKey, out, ProxyRule.forThisMachine());
    }

    /** The same through the proxies of the given rule (an installation's: the environment's proxy variables). */
    public ServiceCheck(String base, String givenKey, PrintStream out, ProxyRule proxies) {
        this(base, givenKey, out, proxies, Expected.NOTHING);
    }

    ServiceCheck(String base, String givenKey, PrintStream out, ProxyRule proxies, Expected expected) {
        this.proxies = proxies;
        this.expected = expected;
        this.client = ProxiedClient.builder(proxies)
                .followRedirects(HttpClient.Redirect.NORMAL)
                .connectTimeout(TIME_LIMIT)
                .build();
        this.base = base.endsWith("/") ? base : base + "/";
        this.givenKey = givenKey;
        this.out = out;
    }

    /** Checks the newest subchannel, the further named ones and the agent; answers the number of problems. */
    public int run(List<String> moreSubchannels) {
        out.println("checking the update service at " + base);
        String latestKey = null;
        Set<String> names = new LinkedHashSet<>();
        String promotedName = null;
        Served latest = fetch(UpdateDirectory.LATEST_SUBCHANNEL);
        if (latest != null) {
            String name = latest.text().strip();
            if (name.isEmpty()) {
                fail(UpdateDirectory.LATEST_SUBCHANNEL, "it names no subchannel");
            } else {
                // The name comes from the network: quoted with control characters escaped.
                ok(UpdateDirectory.LATEST_SUBCHANNEL, "names " + JsonStrings.quote(name));
                names.add(name);
                promotedName = name;
            }
        }
        names.addAll(moreSubchannels);
        boolean first = true;
        for (String name : names) {
            String key = subchannel(name);
            if (first) latestKey = key;
            first = false;
        }
        if (promotedName != null) order(promotedName);
        if (promotedName != null && sequences.containsKey(promotedName)) {
            notLowerThanExpected(promotedName, sequences.get(promotedName));
        }
        agent(givenKey != null ? givenKey : latestKey);
        out.println(problems == 0 ? "check: no problems" : "check: " + problems + " problem(s)");
        return problems;
    }

    /** Checks one subchannel; answers the public key it names, or null. */
    private String subchannel(String name) {
        String path = UpdateDirectory.infoPath(name);
        try {
            Inputs.subchannelName(name);
        } catch (PublishException e) {
            fail(path, e.getMessage());
            return null;
        }
        Served document = fetch(path);
        Map<String, Object> info = document == null ? null : jsonObject(path, document.text());
        if (info == null) return null;
        String docKey = null;
        for (String field : List.of("mcVersion", "loaderVersion", "updateUriPrefix", "unsupConfig")) {
            if (!(info.get(field) instanceof String)) fail(path, field + " is missing or not a string");
        }
        if (info.containsKey("publicKey")) {
            if (info.get("publicKey") instanceof String key && checked(path, () -> Inputs.publicKey(key))) {
                docKey = key;
            } else if (!(info.get("publicKey") instanceof String)) {
                fail(path, "publicKey is not a string");
            }
        }
        if (!info.containsKey("name")) {
            note(path, "no name: written before descriptions were signed with their name");
        } else if (!name.equals(info.get("name"))) {
            fail(
                    path,
                    "it is signed for subchannel " + info.get("name") + ": installations refuse it as \"" + name
                            + "\"");
        }
        if (!info.containsKey("sequence")) {
            note(path, "no sequence: written before descriptions carried one");
            sequences.put(name, OptionalLong.empty());
        } else if (Publisher.wholeNumber(info.get("sequence")).isEmpty()) {
            fail(
                    path,
                    "sequence " + info.get("sequence") + " is not a whole number of at least 0; installations "
                            + "refuse the description");
        } else {
            sequences.put(name, Publisher.wholeNumber(info.get("sequence")));
        }
        if (info.get("mcVersion") instanceof String v) checked(path, () -> Inputs.gameVersion(v));
        if (info.get("loaderVersion") instanceof String v) checked(path, () -> Inputs.loaderVersion(v));
        if (info.get("unsupConfig") instanceof String v) {
            try {
                Base64.getDecoder().decode(v);
            } catch (IllegalArgumentException e) {
                fail(path, "unsupConfig is not Base64");
            }
        }
        // The signature is checked with the installer's key when given, else with the subchannel's own.
        String verifyWith = givenKey != null ? givenKey : docKey;
        signature(path, document.text(), verifyWith);
        if (givenKey != null && docKey != null && !docKey.equals(givenKey)) {
            note(
                    path,
                    "its publicKey differs from the key given: installations of it check later documents " + "with "
                            + docKey);
        }
        if (docKey == null) {
            note(path, "no publicKey: installations of it check no signature of later documents");
        }
        if (info.get("updateUriPrefix") instanceof String prefix
                && checked(path, () -> Inputs.serviceAddress(prefix))) {
            if (prefix.equals(base)) {
                ok(path, "updateUriPrefix is this service");
            } else {
                note(path, "installations of it ask " + prefix + " for updates, not " + base);
                if (fetchAbsolute(prefix + UpdateDirectory.LATEST_SUBCHANNEL) != null) {
                    ok(prefix + UpdateDirectory.LATEST_SUBCHANNEL, "answers");
                }
            }
        }
        return docKey;
    }

    /**
     * The promoted subchannel must be the newest of those checked: an installation on a
     * subchannel of a higher sequence refuses to go back to it.
     */
    private void order(String latest) {
        if (!sequences.containsKey(latest)) return;
        OptionalLong promoted = sequences.get(latest);
        for (Map.Entry<String, OptionalLong> other : sequences.entrySet()) {
            if (other.getKey().equals(latest) || other.getValue().isEmpty()) continue;
            long theirs = other.getValue().getAsLong();
            if (promoted.isEmpty() || promoted.getAsLong() <= theirs) {
                fail(
                        UpdateDirectory.LATEST_SUBCHANNEL,
                        "the sequence went backwards: it names \"" + latest + "\" ("
                                + (promoted.isEmpty() ? "no sequence" : "sequence " + promoted.getAsLong()) + ") but \""
                                + other.getKey() + "\" has sequence " + theirs + "; installations on \""
                                + other.getKey()
                                + "\" refuse to go back");
            }
        }
        if (promoted.isPresent()) ok(UpdateDirectory.LATEST_SUBCHANNEL, "sequence " + promoted.getAsLong());
    }

    /**
     * The promoted subchannel against what this key last published and the floor given: an
     * installation that took a higher sequence refuses every subchannel up to it.
     */
    private void notLowerThanExpected(String promoted, OptionalLong sequence) {
        String served = "it names \"" + promoted + "\" (" + sequenceText(sequence) + ")";
        PublishedSequences published = expected.published();
        if (published != null && published.equals(PublishedSequences.NONE)) {
            note(
                    UpdateDirectory.LATEST_SUBCHANNEL,
                    "no record of published sequences at " + expected.recordFile()
                            + ": nothing was published with this key by this version of velmora-publish");
        } else if (published != null && published.subchannelSequence() > 0) {
            long last = published.subchannelSequence();
            if (lower(sequence, last)) {
                fail(
                        UpdateDirectory.LATEST_SUBCHANNEL,
                        served + ", lower than sequence " + last + " of \"" + published.subchannel()
                                + "\", which velmora-publish last published with this key (" + expected.recordFile()
                                + "): installations that took it refuse every subchannel up to it. Promote \""
                                + published.subchannel() + "\" if this service serves it, else publish the pack"
                                + " again (velmora-publish continues above the record) and promote that");
            } else {
                ok(
                        UpdateDirectory.LATEST_SUBCHANNEL,
                        "sequence not lower than " + last + ", the last published with this key");
            }
        }
        if (expected.floor() > 0 && lower(sequence, expected.floor())) {
            fail(UpdateDirectory.LATEST_SUBCHANNEL, served + ", lower than --sequence-from " + expected.floor());
        }
    }

    private void agentNotLowerThanExpected(OptionalLong sequence) {
        String path = UpdateDirectory.LATEST_BRENVO;
        PublishedSequences published = expected.published();
        if (published != null && published.agentSequence() > 0) {
            long last = published.agentSequence();
            if (lower(sequence, last)) {
                fail(
                        path,
                        sequenceText(sequence) + " is lower than sequence " + last + ", which velmora-publish last"
                                + " published with this key (" + expected.recordFile() + "): installations holding"
                                + " it refuse this descriptor. Publish the agent archive again with velmora-publish"
                                + " agent");
            } else {
                ok(path, "sequence not lower than " + last + ", the last published with this key");
            }
        }
        if (expected.floor() > 0 && lower(sequence, expected.floor())) {
            fail(path, sequenceText(sequence) + " is lower than --sequence-from " + expected.floor());
        }
    }

    /** A missing sequence is lower than any: installations holding one refuse a document without. */
    private static boolean lower(OptionalLong sequence, long than) {
        return sequence.isEmpty() || sequence.getAsLong() < than;
    }

    private static String sequenceText(OptionalLong sequence) {
        return sequence.isEmpty() ? "no sequence" : "sequence " + sequence.getAsLong();
    }

    private void agent(String key) {
        String path = UpdateDirectory.LATEST_BRENVO;
        Served document = fetch(path);
        Map<String, Object> descriptor = document == null ? null : jsonObject(path, document.text());
        if (descriptor == null) return;
        signature(path, document.text(), key);
        if (!(descriptor.get("path") instanceof String archivePath)) {
            fail(path, "path is missing or not a string");
            return;
        }
        if (!descriptor.containsKey("sequence")) {
            note(path, "no sequence: written before agent descriptors carried one");
        } else if (Publisher.wholeNumber(descriptor.get("sequence")).isEmpty()) {
            fail(
                    path,
                    "sequence " + descriptor.get("sequence") + " is not a whole number of at least 0; "
                            + "installations refuse the descriptor");
        }
        if (!descriptor.containsKey("sequence")
                || Publisher.wholeNumber(descriptor.get("sequence")).isPresent()) {
            agentNotLowerThanExpected(Publisher.wholeNumber(descriptor.get("sequence")));
        }
        String sha256 = descriptor.get("sha256") instanceof String s ? s : "";
        if (!DIGEST.matcher(sha256).matches()) {
            fail(path, "sha256 is missing or not 64 lower-case hexadecimal digits; installations refuse the archive");
        }
        Served served = fetch(archivePath);
        if (served == null) return;
        byte[] archive = served.body();
        String actual = Publisher.sha256(archive);
        if (!DIGEST.matcher(sha256).matches()) return;
        if (!actual.equals(sha256)) {
            fail(archivePath, "its SHA-256 is " + actual + " but " + path + " names " + sha256);
            return;
        }
        String problem = Inputs.agentArchiveProblem(archive);
        if (problem != null) {
            fail(archivePath, problem);
        } else {
            ok(archivePath, "SHA-256 matches, a Java archive with agent and application entries");
        }
    }

    /** The document's JSON object, or null after reporting why it is none. */
    private Map<String, Object> jsonObject(String path, String text) {
        try {
            if (PlainJson.read(text) instanceof Map<?, ?> map) {
                @SuppressWarnings("unchecked")
                Map<String, Object> object = (Map<String, Object>) map;
                return object;
            }
            fail(path, "not a JSON object");
        } catch (IllegalArgumentException e) {
            fail(path, "not JSON: " + e.getMessage());
        }
        return null;
    }

    /** Fetches the document's signature and checks it over the document's text, as installations do. */
    private void signature(String path, String text, String key) {
        String sigPath = path + UpdateDirectory.SIGNATURE_SUFFIX;
        Served signature = fetch(sigPath);
        if (signature == null) return;
        if (key == null) {
            note(sigPath, "not checked: no public key to check it with");
            return;
        }
        if (verify(key, text, signature.body())) {
            ok(sigPath, "valid signature");
        } else {
            fail(sigPath, "the signature does not match " + path + " with key " + key);
        }
    }

    static boolean verify(String key, String text, byte[] signature) {
        try {
            return SignatureCheck.forKey(key).isValid(text, signature);
        } catch (IllegalArgumentException unusableKey) {
            return false;
        }
    }

    /** A body as served, with the Content-Type that says how its bytes become text. */
    private record Served(byte[] body, String contentType) {
        String text() {
            return DocumentText.decode(body, contentType);
        }

        boolean sameAs(Served other) {
            return Arrays.equals(body, other.body) && Objects.equals(contentType, other.contentType);
        }
    }

    private Served fetch(String path) {
        return fetchAbsolute(base + path);
    }

    /**
     * GETs an address {@link #SAMPLES} times; answers the first answer. A failure, or answers that
     * differ, are reported under the address; a failure answers null.
     */
    private Served fetchAbsolute(String address) {
        Served first = fetchOnce(address);
        int differing = 0;
        for (int i = 1; first != null && i < SAMPLES; i++) {
            Served again = fetchOnce(address);
            if (again == null) return null;
            if (!again.sameAs(first)) differing++;
        }
        if (differing > 0) {
            fail(
                    address,
                    "its answers differ: " + differing + " of " + SAMPLES + " requests got another body than the"
                            + " first (mirrors or caches holding different states, or documents signed with another"
                            + " key); installations get either");
        }
        return first;
    }

    /**
     * GETs an address once as installations do (their user agent and headers, gzip and deflate
     * undone, the body limited to what the document can hold); a failure is reported under the
     * address and answers null.
     */
    private Served fetchOnce(String address) {
        try {
            HttpResponse<InputStream> response = send(address);
            if (response.statusCode() != 200) {
                response.body().close();
                fail(address, "HTTP status " + response.statusCode());
                return null;
            }
            long limit = sizeLimit(address);
            byte[] body = DecodedBody.read(
                    response.body(),
                    response.headers().firstValue("Content-Encoding").orElse(null),
                    limit);
            return new Served(
                    body, response.headers().firstValue("Content-Type").orElse(null));
        } catch (IllegalArgumentException e) {
            fail(address, "not a usable address: " + e.getMessage());
        } catch (DecodedBody.TooLargeException e) {
            fail(address, e.getMessage() + ": installations refuse it");
        } catch (IOException e) {
            fail(address, "no answer: " + describe(URI.create(address), e));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            fail(address, "interrupted");
        }
        return null;
    }

    /** The limit installations read each kind of document with, known by its name. */
    static long sizeLimit(String address) {
        UpdateDocumentLimits limits = UpdateDocumentLimits.DEFAULTS;
        String path = URI.create(address).getPath();
        if (path.endsWith(UpdateDirectory.SIGNATURE_SUFFIX)) return limits.signature();
        if (path.endsWith("/" + UpdateDirectory.LATEST_SUBCHANNEL)) return limits.latestSubchannel();
        if (path.endsWith("/" + UpdateDirectory.LATEST_BRENVO)) return limits.descriptor();
        if (path.endsWith("/info.json")) return limits.description();
        return limits.agentArchive();
    }

    private static String describe(URI address, IOException e) {
        if (e instanceof HttpTimeoutException) return "no answer within " + TIME_LIMIT.toSeconds() + " s";
        return NetworkFailures.plainCause(address, e)
                .orElse(e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName());
    }

    private HttpResponse<InputStream> send(String address) throws IOException, InterruptedException {
        HttpRequest request = HttpRequest.newBuilder(URI.create(address))
                .timeout(TIME_LIMIT)
                .header("Accept", "application/json")
                .header("Accept-Encoding", DecodedBody.ACCEPTED_ENCODINGS)
                .header("User-Agent", UserAgent.fromSystemProperties())
                .GET()
                .build();
        return ProxiedClient.send(client, proxies, request, HttpResponse.BodyHandlers.ofInputStream());
    }

    private interface Check {
        void run() throws PublishException;
    }

    private boolean checked(String what, Check check) {
        try {
            check.run();
            return true;
        } catch (PublishException e) {
            fail(what, e.getMessage());
            return false;
        }
    }

    private void ok(String what, String detail) {
        out.println("ok    " + what + ": " + detail);
    }

    private void note(String what, String detail) {
        out.println("note  " + what + ": " + detail);
    }

    private void fail(String what, String detail) {
        problems++;
        out.println("FAIL  " + what + ": " + detail);
    }
}
