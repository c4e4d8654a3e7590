package velmora.testkit.windows;

import java.awt.event.KeyEvent;

/** The keys a person presses for a character on a US keyboard, as the test displays have. */
final class Keys {
    private static final String PLAIN = "-=[]\\;',./`";
    private static final String SHIFTED = "_+{}|:\"<>?~";
    private static final int[] PUNCTUATION = {
        KeyEvent.VK_MINUS,
        KeyEvent.VK_EQUALS,
        KeyEvent.VK_OPEN_BRACKET,
        KeyEvent.VK_CLOSE_BRACKET,
        KeyEvent.VK_BACK_SLASH,
        KeyEvent.VK_SEMICOLON,
        KeyEvent.VK_QUOTE,
        KeyEvent.VK_COMMA,
        KeyEvent.VK_PERIOD,
        KeyEvent.VK_SLASH,
        KeyEvent.VK_BACK_QUOTE
    };
    private static final String SHIFTED_DIGITS = ")!@#$%^&*(";

    /** A key, and whether Shift is held for it. */
    record Stroke(int keyCode, boolean shift) {}

    private Keys() {}

    static Stroke of(char c) {
        if (c >= 'a' && c <= 'z') {
            return new Stroke(KeyEvent.VK_A + (c - 'a'), false);
        }
        if (c >= 'A' && c <= 'Z') {
            return new Stroke(KeyEvent.VK_A + (c - 'A'), true);
        }
        if (c >= '0' && c <= '9') {
            return new Stroke(KeyEvent.VK_0 + (c - '0'), false);
        }
        if (c == ' ') {
            return new Stroke(KeyEvent.VK_SPACE, false);
        }
        if (PLAIN.indexOf(c) >= 0) {
            return new Stroke(PUNCTUATION[PLAIN.indexOf(c)], false);
        }
        if (SHIFTED.indexOf(c) >= 0) {
            return new Stroke(PUNCTUATION[SHIFTED.indexOf(c)], true);
        }
        if (SHIFTED_DIGITS.indexOf(c) >= 0) {
            return new Stroke(KeyEvent.VK_0 + SHIFTED_DIGITS.indexOf(c), true);
        }
        throw new IllegalArgumentException("No key types '" + c + "' (U+" + Integer.toHexString(c) + ")");
    }

    /** A key by its name in KeyEvent without the VK_ prefix: ENTER, ESCAPE, DOWN, F1. */
    static int named(String name) {
        try {
            return KeyEvent.class.getField("VK_" + name).getInt(null);
        } catch (ReflectiveOperationException e) {
            throw new IllegalArgumentException("No key named " + name);
        }
    }
}
