package velmora.common;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * How a served document's bytes become its text: in the charset its content type names,
 * UTF-8 when it names none, names one this runtime does not have, or is no media type.
 * The installer reads the update service's documents this way and the publishing tool's
 * check reads them the same way, so both check a signature over the same text.
 */
public final class DocumentText {
    private static final String TOKEN = "[!#$%&'*+.^_`|~0-9A-Za-z-]+";
    private static final Pattern MEDIA_TYPE = Pattern.compile("\\s*" + TOKEN + "/" + TOKEN + "\\s*");
    private static final Pattern PARAMETER =
            Pattern.compile("\\s*;\\s*(" + TOKEN + ")=(" + TOKEN + "|\"(?:[^\"\\\\]|\\\\.)*\")\\s*");

    private DocumentText() {}

    /** The document's text; {@code contentType} is the Content-Type header's value, or null. */
    public static String decode(byte[] body, String contentType) {
        return new String(body, charsetOf(contentType));
    }

    /** The charset a Content-Type header's value names, or UTF-8. */
    public static Charset charsetOf(String contentType) {
        if (contentType == null) {
            return StandardCharsets.UTF_8;
        }
        Matcher type = MEDIA_TYPE.matcher(contentType);
        if (!type.lookingAt()) {
            return StandardCharsets.UTF_8;
        }
        String charset = null;
        Matcher parameter = PARAMETER.matcher(contentType);
        int at = type.end();
        while (at < contentType.length()) {
            if (!parameter.region(at, contentType.length()).lookingAt()) {
                return StandardCharsets.UTF_8;
            }
            if (parameter.group(1).toLowerCase(Locale.ROOT).equals("charset")) {
                charset = unquote(parameter.group(2));
            }
            at = parameter.end();
        }
        if (charset == null) {
            return StandardCharsets.UTF_8;
        }
        try {
            return Charset.forName(charset);
        } catch (IllegalArgumentException unknown) {
            return StandardCharsets.UTF_8;
        }
    }

    private static String unquote(String value) {
        if (!value.startsWith("\"")) {
            return value;
        }
        return value.substring(1, value.length() - 1).replaceAll("\\\\(.)", "$1");
    }
}
