package brenvo.util;

import java.util.ArrayList;
import java.util.Base64;
import java.util.Collections;
import java.util.List;
import java.util.Random;
import mjson.Json;

/**
 * Prints how long reading and writing back a profiles document takes with the lossless
 * reader next to mjson alone, for documents of a few sizes (each profile carries a
 * 4 KiB icon, as real ones do), and the heap the lossless tree holds. Run by
 * bench/profiles-json.sh; argument: the number of timed runs per size.
 */
public final class ProfilesJsonBenchmark {
    private ProfilesJsonBenchmark() {}

    public static void main(String[] args) throws Exception {
        int runs = Integer.parseInt(args[0]);
        System.out.printf("%-8s %12s %12s %8s %14s%n", "size", "mjson ms", "lossless ms", "ratio", "tree heap MiB");
        for (int megabytes : new int[] {1, 16, 60}) {
            String text = document(megabytes * 1024L * 1024);
            double plain = median(runs, () -> Json.read(text).toString());
            double lossless = median(runs, () -> LosslessJson.write(LosslessJson.parse(text, "bench")));
            System.gc();
            long before = usedHeap();
            Json tree = LosslessJson.parse(text, "bench");
            System.gc();
            long held = usedHeap() - before;
            System.out.printf(
                    "%-8s %12.1f %12.1f %8.2f %14.1f%n",
                    megabytes + " MiB", plain, lossless, lossless / plain, held / 1048576.0);
            if (tree.at("profiles") == null) {
                throw new AssertionError("no profiles");
            }
        }
    }

    /** A profiles document of about {@code bytes} bytes. */
    private static String document(long bytes) {
        Random random = new Random(20);
        byte[] icon = new byte[3 * 1024];
        random.nextBytes(icon);
        String iconText = "data:image/png;base64," + Base64.getEncoder().encodeToString(icon);
        StringBuilder out = new StringBuilder(
                "{\"settings\":{\"locale\":\"en-us\",\"crashAssistance\":true}," + "\"version\":3,\"profiles\":{");
        for (int i = 0; out.length() < bytes; i++) {
            out.append(i == 0 ? "" : ",")
                    .append("\"profile-")
                    .append(i)
                    .append("\":{\"name\":\"Pack ")
                    .append(i)
                    .append("\",\"type\":\"custom\",\"created\":\"2026-01-01T00:00:00.000Z\",")
                    .append("\"lastUsed\":\"1970-01-01T00:00:00Z\",\"javaArgs\":\"-Xmx")
                    .append(2 + i % 6)
                    .append("G\",\"resolution\":{\"width\":854,\"height\":480},\"icon\":\"")
                    .append(iconText)
                    .append("\",\"lastVersionId\":\"1.21.")
                    .append(i % 9)
                    .append("\"}");
        }
        return out.append("}}").toString();
    }

    @FunctionalInterface
    private interface Work {
        Object run() throws Exception;
    }

    private static double median(int runs, Work work) throws Exception {
        work.run();
        List<Double> times = new ArrayList<>();
        for (int i = 0; i < runs; i++) {
            long start = System.nanoTime();
            work.run();
            times.add((System.nanoTime() - start) / 1e6);
        }
        Collections.sort(times);
        return times.get(times.size() / 2);
    }

    private static long usedHeap() {
        Runtime runtime = Runtime.getRuntime();
        return runtime.totalMemory() - runtime.freeMemory();
    }
}
