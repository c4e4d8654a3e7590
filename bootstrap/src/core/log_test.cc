/*
 * Tests LoggingScope end to end on FakeOs: lines reach standard output and the log file, colours
 * follow the environment and the console's ability, set-up failures are reported on standard
 * error, and only one logger can be installed at a time. The inner braces matter: assertions after
 * a block run once its logger is uninstalled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/logging.h"
#include "fake_os.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(Logging, WritesConsoleAndFileLines) {
  FakeOs os(OsKind::posix);
  {
    LoggingScope logging(os, std::string("/tmp/logs/velmora.log"));
    LOG_WARN("careful");
  }
  // Two lines up is the LOG_WARN call, whose file and line appear in both output lines.
  const int line = __LINE__ - 2;
  const std::string where = "bootstrap/src/core/log_test.cc:" + std::to_string(line);
  // The console line carries only the time, the file line adds the date; both reads of the FakeOs
  // clock give the same time.
  EXPECT_EQ(os.out, "[09:05:07 WARN " + where + "] careful\n");
  EXPECT_EQ(*os.tree.at("/tmp/logs/velmora.log"),
            "[2026-01-31 09:05:07 WARN " + where + "] careful\n");
  // Once the scope has ended, log calls write nothing.
  LOG_INFO("after the scope: discarded");
  EXPECT_EQ(os.out.find("discarded"), std::string::npos);
}

TEST(Logging, ColoursFollowTheEnvironment) {
  FakeOs os(OsKind::posix);
  os.terminal = true;
  // NO_COLOR disables colours even with the value "0" on a terminal.
  os.set_env("NO_COLOR", "0");
  {
    LoggingScope logging(os, std::nullopt);
    LOG_INFO("plain");
  }
  EXPECT_EQ(os.out.find('\x1b'), std::string::npos);

  FakeOs forced(OsKind::posix);
  // CLICOLOR_FORCE alone turns colours on, without os.terminal being set.
  forced.set_env("CLICOLOR_FORCE", "1");
  {
    LoggingScope logging(forced, std::nullopt);
    LOG_INFO("coloured");
  }
  EXPECT_THAT(forced.out, StartsWith("[\x1b[90m09:05:07\x1b[0m \x1b[1;34mINFO\x1b[0m"));
}

// Standard output is asked to render colours only when they are on; one that
// cannot (an old Windows console) gets plain lines instead of escape text.
TEST(Logging, ColouredOutputIsMadeRenderable) {
  struct Case {
    const char* name;
    bool terminal, renderable;
    const char* no_color;
    // Counts calls to enable_terminal_colours, which is made only when colours are wanted.
    int enables;
    bool escapes;
  };
  // An unrenderable console still gets its one enable attempt, but its lines carry no escapes.
  const Case cases[] = {
      {"console", true, true, nullptr, 1, true},
      {"console, NO_COLOR", true, true, "1", 0, false},
      {"redirected", false, true, nullptr, 0, false},
      {"console without colour support", true, false, nullptr, 1, false},
  };
  for (const auto& c : cases) {
    FakeOs os(OsKind::windows);
    os.terminal = c.terminal;
    os.colours_renderable = c.renderable;
    if (c.no_color) os.set_env("NO_COLOR", c.no_color);
    {
      LoggingScope logging(os, std::nullopt);
      LOG_INFO("line");
    }
    EXPECT_EQ(os.colour_enables, c.enables) << c.name;
    EXPECT_EQ(os.out.find('\x1b') != std::string::npos, c.escapes) << c.name;
    EXPECT_THAT(os.out, ::testing::EndsWith("] line\n")) << c.name;
  }
}

TEST(Logging, AFailedSetUpIsReportedOnceAndSilencesTheRest) {
  FakeOs os(OsKind::posix);
  // Blocking the log directory makes create_dir_all fail, so no logger is installed: the reason
  // goes once to standard error and the LOG_ERROR line is dropped.
  os.failing_creates.insert("/tmp/blocked");
  {
    LoggingScope logging(os, std::string("/tmp/blocked/velmora.log"));
    LOG_ERROR("lost");
  }
  EXPECT_EQ(os.err, "Couldn't initialise logger: IO error: Access is denied. (os error 5)\n");
  EXPECT_THAT(os.out, IsEmpty());
}

TEST(Logging, ASecondLoggerIsRefused) {
  FakeOs os(OsKind::posix);
  LoggingScope first(os, std::nullopt);
  // The second install is refused while the first stays active; the second scope, not installed,
  // does not uninstall the first when destroyed.
  LoggingScope second(os, std::nullopt);
  EXPECT_EQ(os.err, "Couldn't initialise logger: Failed to set logger\n");
  LOG_INFO("once");
  // A single line shows only the first logger is writing.
  EXPECT_EQ(std::count(os.out.begin(), os.out.end(), '\n'), 1);
}

TEST(Logging, CaptureRecordsLevelsAndLocations) {
  LogCapture capture;
  LOG_ERROR("e");
  LOG_TRACE("t");
  // LogCapture records trace lines too, and leveled() prefixes each text with its level name.
  EXPECT_THAT(capture.leveled(), ElementsAre("ERROR e", "TRACE t"));
  EXPECT_EQ(capture.lines()[0].file, "bootstrap/src/core/log_test.cc");
}

}  // namespace
}  // namespace velmora
