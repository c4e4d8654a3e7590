package brenvo.app;

import brenvo.installer.InstalledPack;
import brenvo.installer.Launcher;
import brenvo.util.Lang;
import java.io.PrintStream;
import java.util.List;
import java.util.Optional;
import java.util.OptionalLong;
import mjson.Json;

/** What {@code --status} found: each launcher with its installations, as JSON or as lines of text. */
record StatusReport(List<StatusReport.LauncherStatus> launchers) {
    record LauncherStatus(Launcher launcher, List<PackStatus> installations) {}

    /**
     * One installation and what its update service answered: the latest subchannel, or why
     * there is none.
     */
    record PackStatus(InstalledPack pack, Optional<String> latestSubchannel, Optional<String> updateCheckError) {
        static PackStatus answered(InstalledPack pack, String latest) {
            return new PackStatus(pack, Optional.of(latest), Optional.empty());
        }

        static PackStatus unanswered(InstalledPack pack, String why) {
            return new PackStatus(pack, Optional.empty(), Optional.of(why));
        }

        Optional<Boolean> newerSubchannelWaits() {
            return latestSubchannel.map(latest -> !latest.equals(pack.config().subchannelName()));
        }

        Json toJson() {
            Json status = Json.object()
                    .set("installName", pack.installName())
                    .set("profileName", pack.shownName())
                    .set("kind", pack.kind())
                    .set("location", pack.location().toString())
                    .set("subchannel", pack.config().subchannelName())
                    .set("sequence", orNull(pack.config().subchannelInfo().sequence()))
                    .set("agentSequence", orNull(pack.config().agentSequence()))
                    .set("updateUrl", pack.config().subchannelInfo().updateUriPrefix())
                    .set("latestSubchannel", latestSubchannel.map(Json::make).orElse(Json.nil()))
                    .set(
                            "newerSubchannelWaits",
                            newerSubchannelWaits().map(Json::make).orElse(Json.nil()));
            updateCheckError.ifPresent(why -> status.set("updateCheckError", why));
            return status;
        }

        String text() {
            String newer = newerSubchannelWaits()
                    .map(waits -> waits ? "newer subchannel waits: " + latestSubchannel.orElseThrow() : "up to date")
                    .orElseGet(() -> "could not ask the update service: " + updateCheckError.orElse(""));
            return "installed as \"" + pack.shownName() + "\" (" + pack.kind() + " " + pack.installName() + "), "
                    + InstalledState.describe(pack.config()) + ", " + newer;
        }

        private static Json orNull(OptionalLong value) {
            return value.isPresent() ? Json.make(value.getAsLong()) : Json.nil();
        }
    }

    /** {@code {"launchers":[{"type","name","root","installations":[…]}]}}. */
    Json toJson() {
        Json list = Json.array();
        for (LauncherStatus status : launchers) {
            Json installations = Json.array();
            status.installations().forEach(pack -> installations.add(pack.toJson()));
            list.add(Json.object()
                    .set("type", status.launcher().launcherType().name())
                    .set("name", status.launcher().toShortString())
                    .set("root", status.launcher().path().toString())
                    .set("installations", installations));
        }
        return Json.object().set("launchers", list);
    }

    /** One line per installation, and one per launcher without any. */
    void print(PrintStream out) {
        if (launchers.isEmpty()) {
            out.println(Lang.get("error.nolaunchers.title"));
        }
        for (LauncherStatus status : launchers) {
            String where = Lang.get(
                    "launcher.installedat",
                    status.launcher().launcherType().friendlyName(),
                    status.launcher().path().toString());
            if (status.installations().isEmpty()) {
                out.println(where + ": not installed");
            }
            status.installations().forEach(pack -> out.println(where + ": " + pack.text()));
        }
    }
}
