package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.InstallServices;
import velmora.testkit.RoundTrips;

/**
 * The whole unattended install waits for no more round trips one after another than the chain of
 * requests that really depend on each other: latest_subchannel, then the subchannel's description
 * (the agent descriptor and archive beside those two), then the loader profile; for Prism the
 * loader's requirement chain of four after the description. Counted from the order of the
 * server's events with every answer held back, so the count proves the requests' concurrency
 * whatever the machine's speed.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class InstallRoundTripsTest {
    /** Long enough that requests sent together all arrive before any is answered, even on a busy machine. */
    private static final long HELD_BACK_MS = 300;

    private static InstallServices services;

    @TempDir
    Path sandbox;

    @BeforeAll
    static void startWorld() throws IOException {
        CarriedPackUpdater.assume();
        services = InstallServices.start();
        services.world().latency(HELD_BACK_MS);
    }

    @AfterAll
    static void stopWorld() {
        if (services != null) {
            services.close();
        }
    }

    @ParameterizedTest(name = "{0}: {1} round trips")
    @CsvSource({"VANILLA, 3", "PRISM, 6"})
    void theWholeInstallWaitsOnlyForItsChainOfDependentRequests(String type, int chain) throws Exception {
        services.world().clearExchanges();

        UnattendedTest.Ending ending = WholeInstall.run(services, sandbox, type);

        assertEquals(0, ending.status(), ending.stderr());
        List<RoundTrips.Exchange> exchanges = services.world().exchanges();
        assertEquals(
                chain,
                RoundTrips.waited(exchanges),
                "waited in turn for " + RoundTrips.chain(exchanges) + "\namong " + exchanges);
    }
}
