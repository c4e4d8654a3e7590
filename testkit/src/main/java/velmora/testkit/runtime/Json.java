package velmora.testkit.runtime;

import velmora.publish.JsonText;

/** The little JSON writing the runtime documents need. */
final class Json {
    private Json() {
    }

    static String quote(String text) {
        return JsonText.quote(text);
    }
}
