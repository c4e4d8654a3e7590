package velmora.publish;

import java.io.IOException;
import java.io.PrintStream;
import java.net.ConnectException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.time.Duration;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.OptionalLong;
import java.util.Set;
import java.util.regex.Pattern;
import velmora.common.DocumentText;
import velmora.common.JsonStrings;
import velmora.common.SignatureCheck;
import velmora.common.proxy.ProxiedClient;
import velmora.common.proxy.ProxyRule;

/**
 * Reads a deployed update service over HTTP the way installations read it (the
 * same paths, headers and signature rule) and reports each document: "ok",
 * "FAIL" with the reason, or "note" for what works but deserves a look.
 */
public final class ServiceCheck {
    private static final Pattern DIGEST = Pattern.compile("[0-9a-f]{64}");
    private static final Duration TIME_LIMIT = Duration.ofSeconds(60);

    private final HttpClient client;
    private final ProxyRule proxies;
    private final String base;
    private final String givenKey;
    private final PrintStream out;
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
        this.proxies = proxies;
        this.client = ProxiedClient.configure(HttpClient.newBuilder(), proxies)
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
            if (JsonText.parse(text) instanceof Map<?, ?> map) {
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
    }

    private Served fetch(String path) {
        return fetchAbsolute(base + path);
    }

    /** GETs an address; a failure is reported under the address and answers null. */
    private Served fetchAbsolute(String address) {
        try {
            HttpResponse<byte[]> response = send(address);
            if (response.statusCode() != 200) {
                fail(address, "HTTP status " + response.statusCode());
                return null;
            }
            return new Served(
                    response.body(),
                    response.headers().firstValue("Content-Type").orElse(null));
        } catch (IllegalArgumentException e) {
            fail(address, "not a usable address: " + e.getMessage());
        } catch (IOException e) {
            fail(address, "no answer: " + describe(e));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            fail(address, "interrupted");
        }
        return null;
    }

    private static String describe(IOException e) {
        if (e instanceof ConnectException) return "connection refused";
        if (e instanceof HttpTimeoutException) return "no answer within " + TIME_LIMIT.toSeconds() + " s";
        return e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
    }

    private HttpResponse<byte[]> send(String address) throws IOException, InterruptedException {
        HttpRequest request = HttpRequest.newBuilder(URI.create(address))
                .timeout(TIME_LIMIT)
                .header("Accept", "application/json")
                .header("User-Agent", "Velmora Brenvo (velmora-publish)")
                .GET()
                .build();
        return ProxiedClient.send(client, proxies, request, HttpResponse.BodyHandlers.ofByteArray());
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
