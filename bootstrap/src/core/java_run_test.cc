/*
 * Tests the Java-running helpers against FakeOs: status text formatting, archive extraction, the
 * checker outcome for each kind of candidate, the installer's indifference to exit codes, and that
 * both runs pass archive paths in the Os's command-line form. Spawns are recorded in os.spawns and
 * answered by os.on_spawn, so each test checks both the result and exactly what was started.
 */
#include "core/java_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "fake_os.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;

TEST(ExitStatusText, DecimalOrHexadecimalWhenTheHighBitIsSet) {
  EXPECT_EQ(exit_status_text(0), "exit code: 0");
  EXPECT_EQ(exit_status_text(1), "exit code: 1");
  // 0x7FFFFFFF is the largest code shown in decimal; 0x80000000, the first with the high bit set,
  // switches to hex.
  EXPECT_EQ(exit_status_text(0x7FFFFFFF), "exit code: 2147483647");
  EXPECT_EQ(exit_status_text(0xC0000005), "exit code: 0xc0000005");
  EXPECT_EQ(exit_status_text(0x80000000), "exit code: 0x80000000");
}

TEST(ExtractArchive, WritesSevenRandomCharactersPlusTheName) {
  FakeOs os(OsKind::windows);
  os.add_dir("C:\\w");
  // The explicit length keeps the embedded NUL byte, so the check proves binary content is written
  // unchanged; "ABCDEFG" is what FakeOs's random source yields.
  auto path = extract_archive(os, "C:\\w", std::string("PK\3\4\0bytes", 10), "checker.jar");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "C:\\w\\ABCDEFGchecker.jar");
  EXPECT_EQ(*os.tree.at(*path), std::string("PK\3\4\0bytes", 10));
}

TEST(ExtractArchive, FailureCarriesTheSystemText) {
  FakeOs os(OsKind::windows);
  // Without the directory the write fails and the system message, with its error number, becomes
  // the returned error.
  auto path = extract_archive(os, "C:\\missing", "x", "installer.jar");
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().message(), "No such file or directory (os error 2)");
}

TEST(CheckJava, Outcomes) {
  struct Case {
    const char* name;
    bool as_dir, as_file;
    Result<std::uint32_t> status;
    bool passes;
    std::string line;
  };
  const std::string java = "C:\\j\\bin\\javaw.exe";
  // Missing and directory candidates never spawn; existing files spawn once and pass only on exit
  // code 0. A spawn error is logged with its text instead of a status code.
  const Case cases[] = {
      {"missing", false, false, std::uint32_t{0}, false,
       "INFO Java at " + java + " does not exist, skipping it"},
      {"directory", true, false, std::uint32_t{0}, false,
       "INFO Java at " + java + " does not exist, skipping it"},
      {"passes", false, true, std::uint32_t{0}, true,
       "INFO Java at " + java + " had status code exit code: 0 when checking"},
      {"too old", false, true, std::uint32_t{1}, false,
       "INFO Java at " + java + " had status code exit code: 1 when checking"},
      {"crashed", false, true, std::uint32_t{0xC0000005}, false,
       "INFO Java at " + java + " had status code exit code: 0xc0000005 when checking"},
      {"cannot start", false, true, Error::os("%1 is not a valid Win32 application.", 193), false,
       "INFO Java at " + java +
           " had error %1 is not a valid Win32 application. (os error 193) when checking, "
           "skipping it"},
  };
  for (const auto& c : cases) {
    FakeOs os(OsKind::windows);
    if (c.as_dir) os.add_dir(java);
    if (c.as_file) os.add_file(java);
    os.on_spawn = [&](const std::string&, const std::vector<std::string>&) { return c.status; };
    LogCapture log;
    EXPECT_EQ(check_java(os, java, "C:\\w\\XXXXXXXchecker.jar"), c.passes) << c.name;
    EXPECT_THAT(log.leveled(), ElementsAre(c.line)) << c.name;
    if (c.as_file) {
      ASSERT_EQ(os.spawns.size(), 1u);
      EXPECT_EQ(os.spawns[0].program, java);
      // With no java_paths mapping, the checker path reaches the command line unchanged.
      EXPECT_THAT(os.spawns[0].args, ElementsAre("-jar", "C:\\w\\XXXXXXXchecker.jar"));
    } else {
      EXPECT_TRUE(os.spawns.empty()) << c.name;
    }
  }
}

TEST(RunInstaller, SucceedsWhateverTheExitStatus) {
  FakeOs os(OsKind::windows);
  os.on_spawn = [](const std::string&, const std::vector<std::string>&) -> Result<std::uint32_t> {
    return std::uint32_t{1};
  };
  LogCapture log;
  // Exit code 1 still counts as success, and only the "Going to try run" line is logged, with no
  // status line.
  EXPECT_TRUE(run_installer(os, "C:\\Program Files\\j\\javaw.exe", "C:\\w\\ABCDEFGinstaller.jar"));
  EXPECT_THAT(log.leveled(),
              ElementsAre("INFO Going to try run with java at C:\\Program Files\\j\\javaw.exe"));
  EXPECT_THAT(os.spawns[0].args, ElementsAre("-jar", "C:\\w\\ABCDEFGinstaller.jar"));

  os.on_spawn = [](const std::string&, const std::vector<std::string>&) -> Result<std::uint32_t> {
    return Error::os("Access is denied.", 5);
  };
  // Only a failure to start is an error, carried out with the system text.
  auto failed = run_installer(os, "javaw.exe", "x.jar");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Access is denied. (os error 5)");
}

TEST(JavaCommandLine, ArchivePathsGoInTheFormTheSystemLayerGives) {
  FakeOs os(OsKind::windows);
  os.add_file("C:\\j\\javaw.exe");
  // Maps paths under a non-ASCII directory to short forms; both runs must put the mapped form, not
  // the original path, after "-jar".
  os.java_paths = {{"C:\\Zo\xC3\xAB\\ABCDEFGchecker.jar", "C:\\ZO~1\\ABCDEF~1.JAR"},
                   {"C:\\Zo\xC3\xAB\\HIJKLMNinstaller.jar", "C:\\ZO~1\\HIJKLM~1.JAR"}};
  LogCapture log;
  EXPECT_TRUE(check_java(os, "C:\\j\\javaw.exe", "C:\\Zo\xC3\xAB\\ABCDEFGchecker.jar"));
  EXPECT_TRUE(run_installer(os, "C:\\j\\javaw.exe", "C:\\Zo\xC3\xAB\\HIJKLMNinstaller.jar"));
  ASSERT_EQ(os.spawns.size(), 2u);
  EXPECT_THAT(os.spawns[0].args, ElementsAre("-jar", "C:\\ZO~1\\ABCDEF~1.JAR"));
  EXPECT_THAT(os.spawns[1].args, ElementsAre("-jar", "C:\\ZO~1\\HIJKLM~1.JAR"));
}

}  // namespace
}  // namespace velmora
