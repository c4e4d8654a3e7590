package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The progress model, the profile ID rule and the text shown for a failure, without windows. */
@Timeout(value = 10, unit = TimeUnit.SECONDS)
class ProgressAndIdTest {
    @Test
    void sixStepsReportTruncatedPercentagesAndMessagesAtOnce() {
        List<Integer> bar = new ArrayList<>();
        List<String> messages = new ArrayList<>();
        List<String> closed = new ArrayList<>();
        TaskImpl task = new TaskImpl("installer.vanilla.task.installing")
                .setOnUpdate(fraction -> bar.add((int) (fraction * 100)))
                .setOnClose(() -> closed.add("task"))
                .setMessageSetter((key, args) -> messages.add(key + List.of(args)))
                .expect(6);
        for (int i = 0; i < 7; i++) {
            task.start("installer.prism.task.launcherclose", "Prism Launcher").close();
        }
        task.close();
        assertEquals(List.of(16, 33, 50, 66, 83, 100, 116), bar, "a seventh step goes past full");
        assertEquals("installer.vanilla.task.installing[]", messages.get(0));
        assertEquals("installer.prism.task.launcherclose[Prism Launcher]", messages.get(1));
        assertEquals(List.of("task"), closed);
    }

    @Test
    void stepsOfAStepShowTextButMoveNoBar() {
        List<Double> bar = new ArrayList<>();
        List<String> messages = new ArrayList<>();
        TaskImpl task = new TaskImpl("t").setOnUpdate(bar::add).setMessageSetter((key, args) -> messages.add(key));
        TaskImpl step = task.start("step");
        step.start("inner").close();
        assertEquals(List.of(), bar);
        step.close();
        assertEquals(List.of(1.0), bar);
        assertEquals(List.of("t", "step", "inner"), messages);
    }

    @ParameterizedTest
    @CsvSource(
            delimiter = '|',
            value = {
                "Velmora|velmora",
                "My Pack 2|my-pack-2",
                "Café!|cafxx",
                "' '|-",
                "''|-",
                "'\tTab_Name'|xtab_name",
                "a\uD83D\uDE00b|axb",
                "ÄBC-d_e|xbc-d_e",
            })
    void profileIdFromDisplayName(String name, String id) {
        assertEquals(id, SettingsDialog.makeInstallIdFromDisplayName(name));
    }

    @Test
    void aFailureIsShownByItsMessageOrElseItsKindInWords() {
        assertEquals(
                "disk full",
                Failures.describe(new java.util.concurrent.CompletionException(new IOException("disk full"))));
        assertEquals("Null pointer exception", Failures.describe(new NullPointerException()));
        assertEquals(
                "Illegal state exception",
                Failures.describe(new java.util.concurrent.ExecutionException(new IllegalStateException())));
        assertEquals("IO exception", Failures.kindInWords("IOException"));
    }

    @Test
    void aRefusedLauncherFileIsShownWithTheReasonAndWhatToDo() {
        var refused = new brenvo.installer.InstallStepException(
                "Failed to create launcher profile",
                new brenvo.util.LosslessJson.RefusedException("p.json: the key \"a\" appears twice"));
        assertEquals(
                "Failed to create launcher profile: p.json: the key \"a\" appears twice",
                Failures.describe(new java.util.concurrent.CompletionException(refused)));
        assertEquals(
                "Failed to create launcher profile: p.json: the key \"a\" appears twice",
                Failures.describeWithCauses(refused),
                "the reason once");
        assertEquals(
                "Failed to save version definition",
                Failures.describe(new brenvo.installer.InstallStepException(
                        "Failed to save version definition", new IOException("disk full"))),
                "other causes stay in the log");
    }

    @Test
    void aStepThatFailedOnTheNetworkNamesTheAddressAndTheCause() {
        java.net.URI address = java.net.URI.create("http://127.0.0.1:9/brenvo/latest_brenvo.json");
        var unreachable = new brenvo.installer.InstallStepException(
                "Failed to download agent",
                velmora.common.NetworkFailures.named(address, new java.net.ConnectException("Connection refused")));
        String expected = "Failed to download agent: Could not reach " + address
                + ": the connection was refused (nothing listens at port 9 of 127.0.0.1)";
        assertEquals(expected, Failures.describe(new java.util.concurrent.CompletionException(unreachable)));
        assertEquals(
                expected, Failures.describeWithCauses(unreachable), "the cause once, without the client's own words");
    }
}
