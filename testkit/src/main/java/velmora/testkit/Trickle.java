package velmora.testkit;

import com.sun.net.httpserver.Headers;
import java.io.BufferedInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.ExecutorService;

/**
 * A listener of its own for heads sent slowly: the kit's HTTP server writes a
 * head in one piece, so this one speaks just enough HTTP/1.1 to send the head
 * of {@code /MS/path} one byte every MS milliseconds, then the body of path as
 * the world answers it, and closes the connection.
 */
final class Trickle implements AutoCloseable {
    private final ServerSocket socket;
    private final World world;

    Trickle(World world, ExecutorService executor) throws IOException {
        this.world = world;
        socket = new ServerSocket(0, 16, InetAddress.getLoopbackAddress());
        executor.submit(() -> {
            while (!socket.isClosed()) {
                try {
                    Socket client = socket.accept();
                    executor.submit(() -> answer(client));
                } catch (IOException closed) {
                    return;
                }
            }
        });
    }

    int port() {
        return socket.getLocalPort();
    }

    private void answer(Socket client) {
        try (client) {
            InputStream in = new BufferedInputStream(client.getInputStream());
            String target = requestTarget(in);
            String[] parts = target.substring(1).split("/", 2);
            long ms = Long.parseLong(parts[0]);
            String path = "/" + (parts.length > 1 ? parts[1] : "");
            Response response = world.route(new Request("GET", path, path, null, new Headers()));
            byte[] body = response.bytes();
            StringBuilder head = new StringBuilder("HTTP/1.1 " + response.status() + " Slow\r\n");
            response.headers()
                    .forEach((k, v) -> head.append(k).append(": ").append(v).append("\r\n"));
            head.append("Content-Length: ").append(body.length).append("\r\nConnection: close\r\n\r\n");
            OutputStream out = client.getOutputStream();
            for (byte b : head.toString().getBytes(StandardCharsets.ISO_8859_1)) {
                out.write(b);
                out.flush();
                Faults.sleep(ms);
            }
            out.write(body);
            out.flush();
        } catch (IOException | RuntimeException gone) {
            // The client gave up; nothing to clean up.
        }
    }

    /** The request line's target; the rest of the head is read and dropped. */
    private static String requestTarget(InputStream in) throws IOException {
        ByteArrayOutputStream line = new ByteArrayOutputStream();
        String first = null;
        int c;
        while ((c = in.read()) >= 0) {
            if (c != '\n') {
                line.write(c);
                continue;
            }
            String text = line.toString(StandardCharsets.ISO_8859_1).strip();
            line.reset();
            if (first == null) first = text;
            else if (text.isEmpty()) break;
        }
        if (first == null) throw new IOException("no request");
        return first.split(" ")[1];
    }

    @Override
    public void close() {
        try {
            socket.close();
        } catch (IOException ignored) {
            // Closing is all that is left to do.
        }
    }
}
