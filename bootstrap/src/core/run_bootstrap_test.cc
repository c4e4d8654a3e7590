/*
 * Drives run_bootstrap on a FakeOs Windows machine that has JAVA_HOME set. The archive lambda
 * serves checker_bytes or installer_bytes. The download lambda records each work directory it is
 * given and returns download_result. Each test sets os.on_spawn to choose the exit code or error
 * of every check and launch. It then inspects the spawns, the console lines, the boxes, the event
 * order and what is left under C:\Temp. A spawn counts as a check only when it has two arguments
 * and the second ends in checker.jar; every other spawn is a launch.
 */
#include "core/run_bootstrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_os.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// kDownloaded is kept apart from both machine candidates, so a spawn of it can only come from the
// download lambda's result.
constexpr char kJavaHome[] = "C:\\jdk";
constexpr char kHomeJava[] = "C:\\jdk\\bin\\javaw.exe";
constexpr char kDownloaded[] = "C:\\dl\\bin\\javaw.exe";

// Only args[1] is examined. A spawn whose second argument ends in checker.jar is a check, whatever
// args[0] holds.
bool is_check(const std::vector<std::string>& args) {
  return args.size() == 2 && args[1].ends_with("checker.jar");
}

// A Windows machine with JAVA_HOME set, no launcher and no LOCALAPPDATA; the candidates are
// the JAVA_HOME runtime and the bare javaw.exe.
class RunBootstrapTest : public ::testing::Test {
 protected:
  // Nothing else is set, so the launcher registry lookup and LOCALAPPDATA both fail. That produces
  // the WARN and ERROR lines expected in the candidate-order test.
  RunBootstrapTest() {
    os.set_env("JAVA_HOME", kJavaHome);
    os.add_file(kHomeJava);
  }

  // The archive lambda matches only the exact name "checker.jar"; any other name gets
  // installer_bytes. The download lambda appends its work_dir on each call, so downloads.size()
  // counts the calls.
  void run() {
    run_bootstrap(
        os,
        [this](std::string_view name) -> Result<std::string_view> {
          return name == "checker.jar" ? std::string_view(checker_bytes)
                                       : std::string_view(installer_bytes);
        },
        [this](Os&, std::string_view work_dir) -> Result<std::string> {
          downloads.push_back(std::string(work_dir));
          return download_result;
        });
  }

  // Console lines without the time and source location: "LEVEL text".
  std::vector<std::string> console_messages() const {
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < os.out.size()) {
      const std::size_t end = os.out.find('\n', start);
      const std::string line = os.out.substr(start, end - start);
      // The level is the word after the first space and the text is everything after the first "]
      // ". For example, "[t INFO a.cc:5] All done" becomes "INFO All done".
      const std::size_t level = line.find(' ') + 1;
      const std::size_t text = line.find("] ") + 2;
      messages.push_back(line.substr(level, line.find(' ', level) - level) + " " +
                         line.substr(text));
      start = end + 1;
    }
    return messages;
  }

  // The programs of launches only, in spawn order; checks are filtered out by is_check.
  std::vector<std::string> launches() const {
    std::vector<std::string> programs;
    for (const auto& spawn : os.spawns) {
      if (!is_check(spawn.args)) programs.push_back(spawn.program);
    }
    return programs;
  }

  // Only direct children of C:\Temp are kept, so files inside the log or work directory do not
  // count.
  std::vector<std::string> dirs_under_temp() const {
    std::vector<std::string> dirs;
    for (const auto& entry : os.entries_under("C:\\Temp")) {
      if (os.parent(entry) == "C:\\Temp") dirs.push_back(entry);
    }
    return dirs;
  }

  FakeOs os{OsKind::windows};
  std::string checker_bytes = "checker-bytes";
  std::string installer_bytes = "installer-bytes";
  // This defaults to an error, so a test that never sets it sees the fallback download fail with
  // "no runtime here".
  Result<std::string> download_result = Error("no runtime here");
  std::vector<std::string> downloads;
};

// Each check of a machine candidate exits 1, so no candidate passes and the download runs once.
// The downloaded program is then launched directly. The loop confirms that no check ever used it.
TEST_F(RunBootstrapTest, NoWorkingJavaDownloadsOneAndUsesItUnchecked) {
  os.on_spawn = [](const std::string& program,
                   const std::vector<std::string>& args) -> Result<std::uint32_t> {
    if (program == kDownloaded) return std::uint32_t{0};
    return std::uint32_t{is_check(args) ? 1u : 0u};
  };
  download_result = std::string(kDownloaded);
  run();
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_THAT(launches(), ElementsAre(kDownloaded));
  for (const auto& spawn : os.spawns) {
    if (is_check(spawn.args)) {
      EXPECT_NE(spawn.program, kDownloaded);
    }
  }
  const auto messages = console_messages();
  EXPECT_THAT(messages,
              ::testing::Contains("INFO None of the Javas worked, going to try downloading it"));
  EXPECT_EQ(messages.back(), "INFO All done");
  EXPECT_THAT(os.boxes, IsEmpty());
}

// Both checks pass, and the launch of the JAVA_HOME runtime fails with OS error 87. The run moves
// on to the bare javaw.exe without logging the failure and without downloading.
TEST_F(RunBootstrapTest, AllCandidatesAreCheckedFirstAndAFailedLaunchIsSkippedSilently) {
  os.on_spawn = [](const std::string& program,
                   const std::vector<std::string>& args) -> Result<std::uint32_t> {
    if (!is_check(args) && program == kHomeJava)
      return Error::os("The parameter is incorrect.", 87);
    return std::uint32_t{0};
  };
  run();
  // The 4 spawns are 2 checks followed by 2 launches. Finding checks in the first two places shows
  // that every candidate is checked before any launch.
  ASSERT_EQ(os.spawns.size(), 4u);
  EXPECT_TRUE(is_check(os.spawns[0].args));
  EXPECT_TRUE(is_check(os.spawns[1].args));
  EXPECT_THAT(launches(), ElementsAre(kHomeJava, "javaw.exe"));
  const auto messages = console_messages();
  EXPECT_THAT(
      messages,
      ElementsAre("WARN Couldn't get registry key for Minecraft launcher: not there (0x80070002)",
                  "ERROR Couldn't find LOCALAPPDATA: environment variable not found",
                  "INFO Found installed Java at C:\\jdk\\bin\\javaw.exe",
                  "INFO Java at C:\\jdk\\bin\\javaw.exe had status code exit code: 0 when checking",
                  "INFO Java at javaw.exe had status code exit code: 0 when checking",
                  "INFO Going to try run with java at C:\\jdk\\bin\\javaw.exe",
                  "INFO Going to try run with java at javaw.exe", "INFO All done"));
  EXPECT_THAT(downloads, IsEmpty());
}

// Checks pass and the installer exits with 1. The run still ends in "All done" with no box after
// one launch, so the installer's status is not examined.
TEST_F(RunBootstrapTest, InstallerExitStatusDoesNotMatter) {
  os.on_spawn = [](const std::string&,
                   const std::vector<std::string>& args) -> Result<std::uint32_t> {
    return std::uint32_t{is_check(args) ? 0u : 1u};
  };
  run();
  EXPECT_EQ(console_messages().back(), "INFO All done");
  EXPECT_THAT(os.boxes, IsEmpty());
  EXPECT_THAT(launches(), ElementsAre(kHomeJava));
}

// Every spawn exits 1, so both checks fail. The download lambda returns its default error, which
// becomes the last console line. The fake records the single box as caption, '|', text.
TEST_F(RunBootstrapTest, FailedDownloadIsReportedOnceWithTheBox) {
  os.on_spawn = [](const std::string&, const std::vector<std::string>&) -> Result<std::uint32_t> {
    return std::uint32_t{1};
  };
  run();
  EXPECT_EQ(console_messages().back(), "INFO An error occured: no runtime here");
  EXPECT_THAT(os.boxes,
              ElementsAre("Velmora Installer|The Velmora Installer was not able to run."));
  EXPECT_THAT(launches(), IsEmpty());
}

// In contrast to a failed launch of a found runtime, a failed launch of the downloaded runtime
// ends the run. Its OS error appears in the report with the "(os error 2)" suffix.
TEST_F(RunBootstrapTest, FailedLaunchOfTheDownloadedRuntimeIsTheRunsError) {
  os.on_spawn = [](const std::string& program,
                   const std::vector<std::string>&) -> Result<std::uint32_t> {
    if (program == kDownloaded) return Error::os("The system cannot find the file specified.", 2);
    return std::uint32_t{1};
  };
  download_result = std::string(kDownloaded);
  run();
  EXPECT_EQ(console_messages().back(),
            "INFO An error occured: The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(os.boxes.size(), 1u);
}

TEST_F(RunBootstrapTest, ArchivesAreWrittenByteForByteAndTheWorkDirIsRemoved) {
  std::vector<std::string> seen;
  os.on_spawn = [&](const std::string&,
                    const std::vector<std::string>& args) -> Result<std::uint32_t> {
    // The archive at args[1] is read from the fake tree while the spawn happens, so seen holds the
    // exact bytes each process would load.
    seen.push_back(*os.tree.at(args[1]));
    return std::uint32_t{0};
  };
  run();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), checker_bytes);
  EXPECT_EQ(seen.back(), installer_bytes);
  // Only the log directory stays, with its log file.
  const auto dirs = dirs_under_temp();
  // Only one directory remains under C:\Temp, the log directory. This shows the work directory
  // with both archives was removed after the installer ran.
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_THAT(os.entries_under(dirs[0]), ElementsAre(dirs[0] + "\\velmora.log"));
  const std::string log = *os.tree.at(dirs[0] + "\\velmora.log");
  // Log file lines carry a bracketed date, time, level and source path, and end with "] text".
  EXPECT_THAT(log, HasSubstr("[2026-01-31 09:05:07 INFO bootstrap/src/core/run_bootstrap.cc:"));
  EXPECT_TRUE(log.ends_with("] All done\n"));
}

TEST_F(RunBootstrapTest, InstallerArchiveFailureRemovesTheWorkDirBeforeTheReport) {
  // The fake fails this open with a disk-full error (112). No spawn happens at all, so both
  // archives are written before any check.
  os.failing_opens.insert("installer.jar");
  run();
  EXPECT_THAT(os.spawns, IsEmpty());
  // Exactly two events occur, the work directory removal and then the box, so cleanup comes before
  // the report.
  ASSERT_EQ(os.events.size(), 2u);
  EXPECT_TRUE(os.events[0].starts_with("remove C:\\Temp\\.tmp"));
  EXPECT_EQ(os.events[1], "box");
  EXPECT_EQ(console_messages().back(),
            "INFO An error occured: There is not enough space on the disk. (os error 112)");
  EXPECT_EQ(dirs_under_temp().size(), 1u);  // the log directory
}

TEST_F(RunBootstrapTest, CheckerArchiveFailureSkipsTheInstallerArchive) {
  os.failing_opens.insert("checker.jar");
  run();
  // No installer.jar path appears anywhere in the tree, so the checker failure stops the run
  // before the second archive is written.
  for (const auto& [path, content] : os.tree) EXPECT_THAT(path, Not(HasSubstr("installer.jar")));
  EXPECT_EQ(os.boxes.size(), 1u);
}

TEST_F(RunBootstrapTest, WorkDirFailureIsReportedWithItsPath) {
  // Names come from a counter: the log directory takes ABCDEF, the work
  // directory GHIJKL.
  os.failing_creates.insert("C:\\Temp\\.tmpGHIJKL");
  run();
  EXPECT_EQ(console_messages().back(),
            "INFO An error occured: Access is denied. (os error 5) at path C:\\Temp\\.tmpGHIJKL");
  EXPECT_THAT(os.spawns, IsEmpty());
  // No removal event appears, because the work directory was never created.
  EXPECT_THAT(os.events, ElementsAre("box"));
}

// The log directory's name cannot be created, yet console output stays complete, stderr stays
// empty and no velmora.log exists.
TEST_F(RunBootstrapTest, WithoutALogDirectoryTheConsoleStillGetsEveryLine) {
  os.failing_creates.insert("C:\\Temp\\.tmpABCDEF");
  run();
  EXPECT_EQ(console_messages().back(), "INFO All done");
  EXPECT_THAT(os.err, IsEmpty());
  for (const auto& [path, content] : os.tree) EXPECT_THAT(path, Not(HasSubstr("velmora.log")));
}

TEST_F(RunBootstrapTest, WithoutALogFileNothingIsLoggedButTheRunGoesOn) {
  os.failing_opens.insert("velmora.log");
  os.on_spawn = [](const std::string&, const std::vector<std::string>&) -> Result<std::uint32_t> {
    return std::uint32_t{1};
  };
  run();
  // The logger failure is the only text on stderr, and stdout stays empty. Even so, the download
  // and the box both still happen.
  EXPECT_EQ(os.err,
            "Couldn't initialise logger: IO error: There is not enough space on the disk. (os "
            "error 112)\n");
  EXPECT_THAT(os.out, IsEmpty());
  EXPECT_EQ(downloads.size(), 1u);
  EXPECT_EQ(os.boxes.size(), 1u);
}

TEST_F(RunBootstrapTest, ExistingTemporaryNamesAreRedrawn) {
  // The first drawn name is already taken, so the log directory gets the second draw, GHIJKL.
  os.add_dir("C:\\Temp\\.tmpABCDEF");
  run();
  EXPECT_TRUE(os.exists("C:\\Temp\\.tmpGHIJKL\\velmora.log"));
}

}  // namespace
}  // namespace velmora
