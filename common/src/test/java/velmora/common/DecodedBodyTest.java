package velmora.common;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.zip.DeflaterOutputStream;
import java.util.zip.GZIPOutputStream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class DecodedBodyTest {
    private static final byte[] TEXT = "{\"a\":1}".repeat(100).getBytes(StandardCharsets.UTF_8);

    @ParameterizedTest(name = "{0}, limit {1}")
    @CsvSource(delimiter = '|', nullValues = "none", textBlock = """
        none     | 700 | ok
        identity | 700 | ok
        gzip     | 700 | ok
        GZIP     | 700 | ok
        deflate  | 700 | ok
        none     | 699 | larger than the limit of 699 bytes
        gzip     | 699 | larger than the limit of 699 bytes
        deflate  | 10  | larger than the limit of 10 bytes
        br       | 700 | the body is in an encoding that was not asked for: br
        """)
    void decodesWithinTheLimit(String encoding, long limit, String expected) throws IOException {
        ByteArrayInputStream served = new ByteArrayInputStream(encoded(encoding));
        if (expected.equals("ok")) {
            assertArrayEquals(TEXT, DecodedBody.read(served, encoding, limit));
            return;
        }
        IOException e = assertThrows(IOException.class, () -> DecodedBody.read(served, encoding, limit));
        assertEquals(expected, e.getMessage());
    }

    private static byte[] encoded(String encoding) throws IOException {
        String kind = encoding == null ? "none" : encoding.toLowerCase(java.util.Locale.ROOT);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (OutputStream out = switch (kind) {
            case "gzip" -> new GZIPOutputStream(bytes);
            case "deflate" -> new DeflaterOutputStream(bytes);
            default -> bytes;
        }) {
            out.write(TEXT);
        }
        return bytes.toByteArray();
    }
}
