package velmora.testkit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.List;
import org.junit.jupiter.api.Test;
import velmora.testkit.RoundTrips.Exchange;

class RoundTripsTest {
    private static Exchange at(String path, long arrived, long answered) {
        return new Exchange(path, arrived, answered);
    }

    @Test
    void requestsThatArriveBeforeAnyAnswerAreOneRoundTrip() {
        assertEquals(1, RoundTrips.waited(List.of(at("a", 1, 4), at("b", 2, 5), at("c", 3, 6))));
    }

    @Test
    void aRequestAfterAnAnswerWaitedForIt() {
        assertEquals(3, RoundTrips.waited(List.of(at("a", 1, 2), at("b", 3, 4), at("c", 5, 6))));
    }

    @Test
    void theLongestChainCountsNotTheNumberOfRequests() {
        // a and x together; b after a; c after b; y after x only.
        List<Exchange> exchanges = List.of(at("a", 1, 3), at("x", 2, 5), at("b", 4, 7), at("y", 6, 8), at("c", 9, 10));
        assertEquals(3, RoundTrips.waited(exchanges));
        assertEquals(
                List.of("a", "b", "c"),
                RoundTrips.chain(exchanges).stream().map(Exchange::path).toList());
    }

    @Test
    void noRequestsNoRoundTrips() {
        assertEquals(0, RoundTrips.waited(List.of()));
    }
}
