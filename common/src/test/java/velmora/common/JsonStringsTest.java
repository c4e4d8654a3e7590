package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

class JsonStringsTest {
    @Test
    void quotesWhatJsonRequiresAndKeepsTheRest() {
        String[][] cases = {
            {"", "\"\""},
            {"Velmora – Ærø", "\"Velmora – Ærø\""},
            {"a \"b\" \\c/", "\"a \\\"b\\\" \\\\c/\""},
            {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
            {"\u0000\u001f\u007f", "\"\\u0000\\u001f\u007f\""},
        };
        for (String[] c : cases) {
            assertEquals(c[1], JsonStrings.quote(c[0]));
        }
    }
}
