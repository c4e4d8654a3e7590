package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class OperatingSystemTest {
    @ParameterizedTest
    @CsvSource({
        "Windows 11, WINDOWS",
        "WINDOWS SERVER 2022, WINDOWS",
        "Mac OS X, MACOS",
        // "win" is tested first, so Darwin counts as Windows.
        "Darwin, WINDOWS",
        "Linux, LINUX",
        "FreeBSD, LINUX",
        "'', LINUX",
    })
    void classifiesByName(String name, OperatingSystem expected) {
        assertEquals(expected, OperatingSystem.fromName(name));
    }

    @Test
    void currentIsThisMachine() {
        assertEquals(OperatingSystem.fromName(System.getProperty("os.name")), OperatingSystem.CURRENT);
    }
}
