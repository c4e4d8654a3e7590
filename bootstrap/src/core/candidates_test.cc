/*
 * Tests how Java candidates are gathered: the launcher install directory from the registry, the
 * Store launcher directory from LOCALAPPDATA, the bundled runtimes under each, JAVA_HOME, and the
 * bare executable name. Each test builds a FakeOs with only the registry result or environment it
 * needs, captures the log, and checks both the returned paths and the exact log lines, since the
 * log wording is part of each function's behaviour. collect_candidates is checked for its order:
 * install directory runtimes, Store runtimes, JAVA_HOME, then the bare name.
 */
#include "core/candidates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "fake_os.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Bundled runtime paths relative to a launcher directory, 64-bit before 32-bit; every launcher
// candidate is a base directory plus one of these.
const char kDelta64[] =
    "runtime\\java-runtime-delta\\windows-x64\\java-runtime-delta\\bin\\javaw.exe";
const char kDelta86[] =
    "runtime\\java-runtime-delta\\windows-x86\\java-runtime-delta\\bin\\javaw.exe";
// The Store launcher directory that store_launcher_dir should compose from the LOCALAPPDATA value
// these tests set.
const char kStore[] =
    "C:\\Users\\u\\AppData\\Local\\Packages\\Microsoft.4297127D64EC6_"
    "8wekyb3d8bbwe\\LocalCache\\Local";

// A registry read that succeeded with `value`, carrying no failure kind and no error text.
RegistryString found(std::string value) {
  return {RegistryString::Failure::none, std::move(value), {}};
}

TEST(LauncherInstallDir, InstallLocationCases) {
  struct Case {
    std::string location, expected;
  };
  // The value is kept as it is when its last component is exactly the launcher directory name,
  // with or without trailing separators of either kind; otherwise that name is appended, without
  // an extra separator when one already ends the value. The match is case-sensitive and
  // whole-component ("Old ..." gets the name appended), and %ProgramFiles% is not expanded.
  const Case cases[] = {
      {"C:\\Games\\Minecraft Launcher", "C:\\Games\\Minecraft Launcher"},
      {"C:\\Games\\Minecraft Launcher\\", "C:\\Games\\Minecraft Launcher\\"},
      {"C:\\Games\\Minecraft Launcher\\\\", "C:\\Games\\Minecraft Launcher\\\\"},
      {"C:\\Games/Minecraft Launcher/", "C:\\Games/Minecraft Launcher/"},
      {"C:\\Games\\minecraft launcher", "C:\\Games\\minecraft launcher\\Minecraft Launcher"},
      {"C:\\Games\\", "C:\\Games\\Minecraft Launcher"},
      {"C:\\Games\\Old Minecraft Launcher",
       "C:\\Games\\Old Minecraft Launcher\\Minecraft Launcher"},
      {"%ProgramFiles%\\Minecraft Launcher", "%ProgramFiles%\\Minecraft Launcher"},
  };
  for (const auto& c : cases) {
    FakeOs os(OsKind::windows);
    os.registry = found(c.location);
    LogCapture log;
    EXPECT_EQ(launcher_install_dir(os), c.expected) << c.location;
    EXPECT_THAT(log.leveled(), ElementsAre("INFO Found Minecraft launcher at " + c.expected));
    // The key and value names are asserted so a change to the registry location is caught.
    EXPECT_EQ(os.registry_key_read, "SOFTWARE\\Mojang\\InstalledProducts\\Minecraft Launcher");
    EXPECT_EQ(os.registry_value_read, "InstallLocation");
  }
}

TEST(LauncherInstallDir, RegistryProblemsAreWarnings) {
  struct Case {
    RegistryString read;
    std::string expected;
  };
  // Each failure kind has its own warning wording followed by the system error text, and both give
  // nullopt.
  const Case cases[] = {
      {{RegistryString::Failure::open_key,
        {},
        "The system cannot find the file specified. (0x80070002)"},
       "WARN Couldn't get registry key for Minecraft launcher: The system cannot find the file "
       "specified. (0x80070002)"},
      {{RegistryString::Failure::read_value, {}, "The data is invalid. (0x8007000D)"},
       "WARN Couldn't get InstallLocation in registry for Minecraft launcher: The data is invalid. "
       "(0x8007000D)"},
  };
  for (const auto& c : cases) {
    FakeOs os(OsKind::windows);
    os.registry = c.read;
    LogCapture log;
    EXPECT_EQ(launcher_install_dir(os), std::nullopt);
    EXPECT_THAT(log.leveled(), ElementsAre(c.expected));
  }
}

TEST(StoreLauncherDir, ComposedFromLocalAppData) {
  FakeOs os(OsKind::windows);
  os.set_env("LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local");
  LogCapture log;
  EXPECT_EQ(store_launcher_dir(os), kStore);
  // A successful composition logs nothing.
  EXPECT_THAT(log.texts(), IsEmpty());
}

TEST(StoreLauncherDir, MissingOrGarbledLocalAppDataIsAnError) {
  FakeOs os(OsKind::windows);
  LogCapture log;
  EXPECT_EQ(store_launcher_dir(os), std::nullopt);
  // The first call, with LOCALAPPDATA unset, logs the "not found" line; a value that is not valid
  // Unicode is reported with the escaped text the EnvVar carries.
  os.env["LOCALAPPDATA"] = {EnvVar::State::not_unicode, "\"C:\\\\x\\u{d800}\""};
  EXPECT_EQ(store_launcher_dir(os), std::nullopt);
  EXPECT_THAT(
      log.leveled(),
      ElementsAre("ERROR Couldn't find LOCALAPPDATA: environment variable not found",
                  "ERROR Couldn't find LOCALAPPDATA: environment variable was not valid unicode: "
                  "\"C:\\\\x\\u{d800}\""));
}

TEST(LauncherJavaCandidates, FourCandidatesInOrderWithTheirLines) {
  FakeOs os(OsKind::windows);
  LogCapture log;
  const auto candidates =
      launcher_java_candidates(os, std::string("C:\\ML\\"), std::string(kStore));
  // The install directory already ends in a separator, so runtime paths are appended directly,
  // while the Store directory gets one added. The arch line is logged once per base directory
  // before its two candidates, and each candidate is logged as found although no file exists in
  // the FakeOs tree.
  const std::string store = std::string(kStore) + "\\";
  EXPECT_THAT(candidates,
              ElementsAre(std::string("C:\\ML\\") + kDelta64, std::string("C:\\ML\\") + kDelta86,
                          store + kDelta64, store + kDelta86));
  const std::string arch =
      "INFO Arch is x86_64, going to look for these arches of java: windows-x64, windows-x86";
  EXPECT_THAT(log.leveled(),
              ElementsAre(arch, "INFO Found a Minecraft Launcher java at " + candidates[0],
                          "INFO Found a Minecraft Launcher java at " + candidates[1], arch,
                          "INFO Found a Minecraft Launcher java at " + candidates[2],
                          "INFO Found a Minecraft Launcher java at " + candidates[3]));
}

TEST(JavaHomeCandidate, UsedUnchanged) {
  struct Case {
    std::string home, expected;
  };
  // JAVA_HOME is neither trimmed nor unquoted: a trailing separator is not doubled, but spaces and
  // quotes stay in the path.
  const Case cases[] = {
      {"C:\\jdk", "C:\\jdk\\bin\\javaw.exe"},
      {"C:\\jdk\\", "C:\\jdk\\bin\\javaw.exe"},
      {" \"C:\\jdk 21\" ", " \"C:\\jdk 21\" \\bin\\javaw.exe"},
  };
  for (const auto& c : cases) {
    FakeOs os(OsKind::windows);
    os.set_env("JAVA_HOME", c.home);
    LogCapture log;
    EXPECT_EQ(java_home_candidate(os), c.expected);
    EXPECT_THAT(log.leveled(), ElementsAre("INFO Found installed Java at " + c.expected));
  }
  FakeOs os(OsKind::windows);
  LogCapture log;
  // An unset JAVA_HOME yields nullopt and a warning rather than an error.
  EXPECT_EQ(java_home_candidate(os), std::nullopt);
  EXPECT_THAT(log.leveled(), ElementsAre("WARN Couldn't find JAVA_HOME"));
}

// Flattens candidates to their paths, prefixing bare names (which are run without the
// file-existence check) with "bare " so order and kind compare in one list.
std::vector<std::string> paths(const std::vector<Candidate>& candidates) {
  std::vector<std::string> out;
  for (const auto& c : candidates) out.push_back((c.bare ? "bare " : "") + c.path);
  return out;
}

TEST(CollectCandidates, WithoutRegistryOrLocalAppDataStartsWithJavaHome) {
  FakeOs os(OsKind::windows);
  os.set_env("JAVA_HOME", "C:\\jdk");
  LogCapture log;
  EXPECT_THAT(paths(collect_candidates(os)),
              ElementsAre("C:\\jdk\\bin\\javaw.exe", "bare javaw.exe"));
  // With no launcher directory found, the architecture line is never logged.
  for (const auto& text : log.texts()) EXPECT_EQ(text.find("Arch is"), std::string::npos);
}

TEST(CollectCandidates, EverySourceInOrder) {
  FakeOs os(OsKind::windows);
  os.registry = found("C:\\ML");
  os.set_env("LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local");
  LogCapture log;
  const auto all = paths(collect_candidates(os));
  ASSERT_EQ(all.size(), 5u);  // no JAVA_HOME: the list still ends with the bare name
  // The registry location "C:\\ML" lacks the launcher directory name, so that name is appended
  // before the runtime path.
  EXPECT_EQ(all[0], std::string("C:\\ML\\Minecraft Launcher\\") + kDelta64);
  EXPECT_EQ(all[3], std::string(kStore) + "\\" + kDelta86);
  EXPECT_EQ(all[4], "bare javaw.exe");
  // The JAVA_HOME warning comes after all launcher lines, matching its place in the list.
  EXPECT_EQ(log.leveled().back(), "WARN Couldn't find JAVA_HOME");
}

TEST(CollectCandidates, PosixEquivalents) {
  FakeOs os(OsKind::posix);
  os.set_env("HOME", "/home/u");
  os.set_env("JAVA_HOME", "/opt/jdk");
  LogCapture log;
  EXPECT_THAT(
      paths(collect_candidates(os)),
      ElementsAre("/home/u/.minecraft/runtime/java-runtime-delta/linux/java-runtime-delta/bin/java",
                  "/opt/jdk/bin/java", "bare java"));
  // The launcher directory line is logged first, before any candidate line.
  EXPECT_EQ(log.leveled()[0], "INFO Found Minecraft launcher at /home/u/.minecraft");
}

}  // namespace
}  // namespace velmora
