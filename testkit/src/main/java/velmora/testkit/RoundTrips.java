package velmora.testkit;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * How many round trips a client waited for one after another, read from the order of events at
 * the server alone: a request that arrived after another one's answer was sent may have waited
 * for it; one that arrived before could not have. The longest chain of requests each of which
 * arrived after the previous one's answer is the number of round trips the client spent in
 * sequence. With every answer held back a while ({@link World#latency}), requests a client sends
 * together all arrive before any of their answers, so the count shows concurrency by structure,
 * not by a clock.
 */
public final class RoundTrips {
    /** One request: its path and its place among the server's events (arrival, answer sent). */
    public record Exchange(String path, long arrived, long answered) {}

    private RoundTrips() {}

    /** The longest chain of requests, each arrived after the answer to the one before; its length. */
    public static int waited(List<Exchange> exchanges) {
        return chain(exchanges).size();
    }

    /** One longest chain, first request first: the round trips waited, and for what. */
    public static List<Exchange> chain(List<Exchange> exchanges) {
        List<Exchange> byArrival = new ArrayList<>(exchanges);
        byArrival.sort(Comparator.comparingLong(Exchange::arrived));
        int[] length = new int[byArrival.size()];
        int[] previous = new int[byArrival.size()];
        int end = -1;
        for (int i = 0; i < byArrival.size(); i++) {
            length[i] = 1;
            previous[i] = -1;
            for (int j = 0; j < i; j++) {
                if (byArrival.get(j).answered() < byArrival.get(i).arrived() && length[j] + 1 > length[i]) {
                    length[i] = length[j] + 1;
                    previous[i] = j;
                }
            }
            if (end < 0 || length[i] > length[end]) {
                end = i;
            }
        }
        List<Exchange> chain = new ArrayList<>();
        for (int i = end; i >= 0; i = previous[i]) {
            chain.add(0, byArrival.get(i));
        }
        return chain;
    }
}
