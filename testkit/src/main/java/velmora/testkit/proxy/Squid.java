package velmora.testkit.proxy;

import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * Debian's squid on loopback as a school's proxy, with a configuration, port, logs and files of
 * its own (no system daemon): it resolves the given host names to 127.0.0.1 from its own hosts
 * file, so a world named by one of them is reachable through it and through nothing else. Nothing
 * is cached. With a user and password it lets through only requests that carry them (Basic,
 * checked by squid's {@code basic_ncsa_auth} against a password file made here).
 */
public final class Squid implements AutoCloseable {
    private static final Path SQUID = Path.of("/usr/sbin/squid");
    private static final Path NCSA_AUTH = Path.of("/usr/lib/squid/basic_ncsa_auth");

    private final Path dir;
    private final int port;
    private final Process process;

    private Squid(Path dir, int port, Process process) {
        this.dir = dir;
        this.port = port;
        this.process = process;
    }

    /** Whether this machine has squid (the set-up installs it with the test packages). */
    public static boolean available() {
        return Files.isExecutable(SQUID) && Files.isExecutable(NCSA_AUTH);
    }

    /** An open proxy that resolves {@code hostNames} to 127.0.0.1. */
    public static Squid start(List<String> hostNames) throws IOException {
        return start(hostNames, null, null);
    }

    /** A proxy that wants {@code user} and {@code password} (Basic) when both are given. */
    public static Squid start(List<String> hostNames, String user, String password) throws IOException {
        Path dir = Files.createTempDirectory("velmora-squid-");
        // squid started by root runs as the "proxy" user, which must reach its files here.
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxrwxrwx"));
        Files.writeString(
                dir.resolve("hosts"),
                hostNames.stream().map(name -> "127.0.0.1 " + name + "\n").reduce("", String::concat));
        String auth = "";
        if (user != null && password != null) {
            Files.writeString(dir.resolve("passwd"), user + ":" + apr1(password) + "\n");
            auth = "auth_param basic program " + NCSA_AUTH + " " + dir.resolve("passwd") + "\n"
                    + "auth_param basic realm velmora-test\n"
                    + "auth_param basic children 2 startup=1 idle=1\n"
                    + "acl pupils proxy_auth REQUIRED\n"
                    + "http_access deny !pupils\n";
        }
        int port = freePort();
        Files.writeString(
                dir.resolve("squid.conf"),
                "http_port 127.0.0.1:" + port + "\n"
                        + "pid_filename " + dir.resolve("squid.pid") + "\n"
                        + "cache_log " + dir.resolve("cache.log") + "\n"
                        + "access_log stdio:" + dir.resolve("access.log") + "\n"
                        + "cache_store_log none\n"
                        + "coredump_dir " + dir + "\n"
                        + "netdb_filename none\n"
                        + "cache deny all\n"
                        + "cache_mem 8 MB\n"
                        + "hosts_file " + dir.resolve("hosts") + "\n"
                        // Names outside the hosts file are asked of nobody: no lookup leaves the machine.
                        + "dns_nameservers 127.0.0.1\n"
                        + "pinger_enable off\n"
                        + "icp_port 0\n"
                        + "htcp_port 0\n"
                        + "shutdown_lifetime 0 seconds\n"
                        + "max_filedescriptors 1024\n"
                        + "workers 1\n"
                        + auth
                        + "http_access allow all\n");
        for (Path file : List.of(dir.resolve("hosts"), dir.resolve("squid.conf"))) {
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-r--r--"));
        }
        if (Files.exists(dir.resolve("passwd"))) {
            Files.setPosixFilePermissions(dir.resolve("passwd"), PosixFilePermissions.fromString("rw-r--r--"));
        }
        Process process = new ProcessBuilder(
                        SQUID.toString(), "-N", "-f", dir.resolve("squid.conf").toString())
                .redirectErrorStream(true)
                .redirectOutput(dir.resolve("squid.out").toFile())
                .start();
        Squid squid = new Squid(dir, port, process);
        squid.awaitListening();
        return squid;
    }

    /** The proxy's address, {@code http://127.0.0.1:PORT}. */
    public String address() {
        return "http://127.0.0.1:" + port;
    }

    /** The address with credentials in it, as a proxy variable carries them. */
    public String address(String user, String password) {
        return "http://" + user + ":" + password + "@127.0.0.1:" + port;
    }

    public int port() {
        return port;
    }

    /** The access log: one line per request that reached the proxy. */
    public String accessLog() throws IOException {
        Path log = accessLogFile();
        return Files.exists(log) ? Files.readString(log, StandardCharsets.UTF_8) : "";
    }

    /** Where squid writes its access log (gone once the proxy is closed). */
    public Path accessLogFile() {
        return dir.resolve("access.log");
    }

    private void awaitListening() throws IOException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
        while (System.nanoTime() < deadline) {
            if (!process.isAlive()) {
                throw new IOException("squid ended at start: " + diagnostics());
            }
            try (Socket probe = new Socket()) {
                probe.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 200);
                return;
            } catch (IOException notYet) {
                sleep(50);
            }
        }
        close();
        throw new IOException("squid did not listen within 30 s: " + diagnostics());
    }

    private String diagnostics() throws IOException {
        StringBuilder text = new StringBuilder();
        for (String name : List.of("squid.out", "cache.log")) {
            Path file = dir.resolve(name);
            if (Files.exists(file)) text.append('\n').append(Files.readString(file, StandardCharsets.UTF_8));
        }
        return text.toString();
    }

    @Override
    public void close() {
        process.destroy();
        try {
            if (!process.waitFor(10, TimeUnit.SECONDS))
                process.destroyForcibly().waitFor(10, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        process.descendants().forEach(ProcessHandle::destroyForcibly);
        try (Stream<Path> files = Files.walk(dir)) {
            files.sorted(Comparator.reverseOrder())
                    .forEach(path -> path.toFile().delete());
        } catch (IOException ignored) {
            // a temporary directory left behind is harmless
        }
    }

    // The password file's hash, as Apache's htpasswd writes it, made by openssl.
    private static String apr1(String password) throws IOException {
        Process openssl = new ProcessBuilder("openssl", "passwd", "-apr1", "-stdin")
                .redirectErrorStream(true)
                .start();
        openssl.getOutputStream().write((password + "\n").getBytes(StandardCharsets.UTF_8));
        openssl.getOutputStream().close();
        String hash = new String(openssl.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
        try {
            if (openssl.waitFor() != 0 || !hash.startsWith("$apr1$")) throw new IOException("openssl passwd: " + hash);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException(e);
        }
        return hash;
    }

    private static int freePort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return socket.getLocalPort();
        }
    }

    private static void sleep(long ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
