package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static velmora.testkit.prism.PrismPackages.document;
import static velmora.testkit.prism.PrismPackages.requires;
import static velmora.testkit.prism.PrismPackages.suggests;
import static velmora.testkit.prism.PrismPackages.version;

import brenvo.model.PrismMetaInfo.Component;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import velmora.testkit.prism.PrismMetaService;
import velmora.testkit.prism.PrismPackages.Requires;

class PrismMetaTest extends LocalWorldTest {
    private PrismMetaService service;

    @BeforeEach
    void mountFreshService() {
        service = new PrismMetaService();
        service.mountInto(world);
    }

    private PrismMeta meta(String... servers) {
        return new PrismMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                List.of(servers),
                executor);
    }

    /** Each component as "uid@version". */
    private static List<String> listing(List<Component> components) {
        return components.stream()
                .map(c -> c.uid() + "@" + c.version().orElse("-"))
                .toList();
    }

    @Test
    void loaderInstanceComponentsComeDepthFirstWithDefaults() throws Exception {
        List<Component> components = meta(service.base())
                .getComponents("net.fabricmc.fabric-loader", Optional.of("0.17.2"), Map.of("net.minecraft", "1.21.7"))
                .get();
        // The intermediary's exact-version key is not read: the game version comes from the defaults,
        // and the game's own suggestion picks the LWJGL version.
        assertEquals(
                List.of(
                        "net.fabricmc.fabric-loader@0.17.2",
                        "net.fabricmc.intermediary@1.21.8",
                        "net.minecraft@1.21.7",
                        "org.lwjgl3@3.3.3"),
                listing(components));
        assertEquals(
                List.of(false, true, false, true),
                components.stream().map(Component::isVolatile).toList());
        assertEquals("Fabric Loader", components.get(0).name());
    }

    @Test
    void aSharedRequirementIsListedAfterEachRequirerButFetchedOnce() throws Exception {
        service.put("a", document("a", "A", version("1", requires("b"), requires("c"))))
                .put("b", document("b", "B", version("1", requires("d"))))
                .put("c", document("c", "C", version("1", requires("d"))))
                .put("d", document("d", "D", version("2"), version("1")));
        List<Component> components = meta(service.base())
                .getComponents("a", Optional.empty(), Map.of())
                .get();
        assertEquals(List.of("a@1", "b@1", "d@2", "c@1", "d@2"), listing(components));
        assertEquals(1, service.requests().stream().filter("d"::equals).count());
    }

    @Test
    void oneUidWantedAtTwoVersionsIsFetchedForEach() throws Exception {
        service.put("a", document("a", "A", version("1", suggests("d", "1"), requires("d"))))
                .put("d", document("d", "D", version("2"), version("1")));
        List<Component> components = meta(service.base())
                .getComponents("a", Optional.empty(), Map.of())
                .get();
        assertEquals(List.of("a@1", "d@1", "d@2"), listing(components));
        assertEquals(2, service.requests().stream().filter("d"::equals).count());
    }

    @Test
    @Timeout(60)
    void aGraphThatDoublesAtEveryLevelFailsAfterOneRequestPerPackage() {
        // p0 requires p1 twice, p1 requires p2 twice, ...: 2^40 entries if listed in full.
        for (int i = 0; i < 40; i++) {
            service.put(
                    "p" + i, document("p" + i, "P", version("1", requires("p" + (i + 1)), requires("p" + (i + 1)))));
        }
        service.put("p40", document("p40", "P", version("1")));
        Throwable failure = Futures.failureOf(meta(service.base()).getComponents("p0", Optional.empty(), Map.of()));
        assertEquals(
                "Prism metadata for p0 lists more than " + PrismMeta.MAX_PACKAGES + " components",
                failure.getMessage());
        assertEquals(41, service.requests().size(), String.valueOf(service.requests()));
    }

    @Test
    @Timeout(60)
    void aGraphOfTooManyPackagesFailsWithoutFetchingThemAll() {
        List<Requires> many = new ArrayList<>();
        for (int i = 0; i < PrismMeta.MAX_PACKAGES + 100; i++) {
            service.put("q" + i, document("q" + i, "Q", version("1")));
            many.add(requires("q" + i));
        }
        service.put("a", document("a", "A", version("1", many.toArray(Requires[]::new))));
        Throwable failure = Futures.failureOf(meta(service.base()).getComponents("a", Optional.empty(), Map.of()));
        assertEquals(
                "Prism metadata for a requires more than " + PrismMeta.MAX_PACKAGES + " packages",
                failure.getMessage());
        assertTrue(
                service.requests().size() <= PrismMeta.MAX_PACKAGES,
                "requests: " + service.requests().size());
    }

    @Test
    void requirementsOfOneComponentAreFetchedAtTheSameTime() throws Exception {
        service.put("a", document("a", "A", version("1", requires("b"), requires("c"), requires("d"))))
                .put("b", document("b", "B", version("1")))
                .put("c", document("c", "C", version("1")))
                .put("d", document("d", "D", version("1")))
                .holdUntilAllRequested(java.util.Set.of("b", "c", "d"));
        List<Component> components = meta(service.base())
                .getComponents("a", Optional.empty(), Map.of())
                .get();
        assertEquals(List.of("a@1", "b@1", "c@1", "d@1"), listing(components));
    }

    @Test
    @Timeout(60)
    void aWideFanOutKeepsFewRequestsInFlightAndItsOrder() throws Exception {
        // Six requirements of six requirements each: 43 requests, each answered after 30 ms.
        List<Requires> children = new ArrayList<>();
        List<String> expected = new ArrayList<>(List.of("a@1"));
        for (int i = 0; i < 6; i++) {
            List<Requires> grandchildren = new ArrayList<>();
            expected.add("b" + i + "@1");
            for (int j = 0; j < 6; j++) {
                String leaf = "c" + i + j;
                service.put(leaf, document(leaf, leaf, version("1")));
                grandchildren.add(requires(leaf));
                expected.add(leaf + "@1");
            }
            service.put("b" + i, document("b" + i, "B", version("1", grandchildren.toArray(Requires[]::new))));
            children.add(requires("b" + i));
        }
        service.put("a", document("a", "A", version("1", children.toArray(Requires[]::new))))
                .holdEach(30);

        List<Component> components = meta(service.base())
                .getComponents("a", Optional.empty(), Map.of())
                .get();

        assertEquals(expected, listing(components));
        assertTrue(service.peakInFlight() <= PrismMeta.MAX_REQUESTS_IN_FLIGHT, "peak " + service.peakInFlight());
    }

    @Test
    void aSuggestedVersionWinsOverTheDefaultsWhichServeOnlyTheRest() throws Exception {
        service.put("a", document("a", "A", version("1", suggests("b", "2"), requires("c"))))
                .put("b", document("b", "B", version("3"), version("2"), version("1")))
                .put("c", document("c", "C", version("3"), version("2"), version("1")));
        List<Component> components = meta(service.base())
                .getComponents("a", Optional.empty(), Map.of("b", "1", "c", "1"))
                .get();
        assertEquals(List.of("a@1", "b@2", "c@1"), listing(components));
    }

    @Test
    void aRequirementCycleFailsNamingTheChain() {
        service.put("a", document("a", "A", version("1", requires("b"))))
                .put("b", document("b", "B", version("1", requires("c"))))
                .put("c", document("c", "C", version("1", requires("a"))));
        Throwable failure = Futures.failureOf(meta(service.base()).getComponents("a", Optional.empty(), Map.of()));
        assertEquals("Prism metadata requirements form a cycle: a -> b -> c -> a", failure.getMessage());
    }

    @Test
    void anUnknownVersionFailsTheWholeCall() {
        Throwable failure = Futures.failureOf(meta(service.base())
                .getComponents("net.fabricmc.fabric-loader", Optional.of("0.17.2"), Map.of("net.minecraft", "9.9")));
        assertEquals("Could not find info for version 9.9 of net.minecraft", failure.getMessage());
    }

    @Test
    void aPackageWithoutVersionsFails() {
        service.put("a", "{\"uid\":\"a\",\"name\":\"A\"}");
        Throwable failure = Futures.failureOf(meta(service.base()).getComponents("a", Optional.empty(), Map.of()));
        assertTrue(failure.getMessage().contains("versions"), failure.getMessage());
    }

    @Test
    void theOverrideAddressIsTriedBeforeTheService() throws Exception {
        ServiceSettings settings = new ServiceSettings(
                List.of("http://127.0.0.1:1/"), service.base(), "https://velmora.example/", Optional.empty());
        String failingOverride = world.base() + "/_status/503" + PrismMetaService.PREFIX;
        PrismMeta meta = new PrismMeta(Optional.of(failingOverride), settings, executor);
        assertEquals(List.of(failingOverride, service.base()), meta.metaServers());
        assertFalse(meta.getComponents("org.lwjgl3", Optional.empty(), Map.of())
                .get()
                .isEmpty());
    }

    @Test
    void anEmptyOverrideFailsItsTurnAndTheServiceAnswers() throws Exception {
        ServiceSettings settings = new ServiceSettings(
                List.of("http://127.0.0.1:1/"), service.base(), "https://velmora.example/", Optional.empty());
        PrismMeta meta = new PrismMeta(Optional.of(""), settings, executor);
        assertEquals(
                List.of("org.lwjgl3@3.3.3"),
                listing(meta.getComponents("org.lwjgl3", Optional.empty(), Map.of())
                        .get()));
    }
}
