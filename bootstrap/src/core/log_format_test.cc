/*
 * Checks the exact text of console and file log lines, plain and coloured, and every branch of the
 * colour decision, using one fixed time and source location.
 */
#include "core/log_format.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Single-digit hour, minute and second show the zero padding: 9, 5 and 7 become "09:05:07".
constexpr LocalTime kTime{2026, 1, 31, 9, 5, 7};
constexpr SourceLocation kWhere{"bootstrap/src/core/x.cc", 42};

TEST(LogFormat, ConsoleAndFileLines) {
  EXPECT_EQ(format_console_line(kTime, LogLevel::info, "All done", kWhere, false),
            "[09:05:07 INFO bootstrap/src/core/x.cc:42] All done\n");
  EXPECT_EQ(format_file_line(kTime, LogLevel::info, "All done", kWhere),
            "[2026-01-31 09:05:07 INFO bootstrap/src/core/x.cc:42] All done\n");
  // Level names are not padded.
  EXPECT_EQ(format_file_line(kTime, LogLevel::warn, "w", kWhere),
            "[2026-01-31 09:05:07 WARN bootstrap/src/core/x.cc:42] w\n");
}

TEST(LogFormat, ColouredConsoleLines) {
  struct Case {
    LogLevel level;
    const char* expected;
  };
  // Time and location always get the grey escape followed by a reset; only the level colour
  // varies, and trace has none.
  const Case cases[] = {
      {LogLevel::error,
       "[\x1b[90m09:05:07\x1b[0m \x1b[1;31mERROR\x1b[0m \x1b[90mbootstrap/src/core/x.cc:42\x1b[0m] "
       "t\n"},
      {LogLevel::warn,
       "[\x1b[90m09:05:07\x1b[0m \x1b[1;33mWARN\x1b[0m \x1b[90mbootstrap/src/core/x.cc:42\x1b[0m] "
       "t\n"},
      {LogLevel::info,
       "[\x1b[90m09:05:07\x1b[0m \x1b[1;34mINFO\x1b[0m \x1b[90mbootstrap/src/core/x.cc:42\x1b[0m] "
       "t\n"},
      {LogLevel::debug,
       "[\x1b[90m09:05:07\x1b[0m \x1b[32mDEBUG\x1b[0m \x1b[90mbootstrap/src/core/x.cc:42\x1b[0m] "
       "t\n"},
      {LogLevel::trace,
       "[\x1b[90m09:05:07\x1b[0m TRACE \x1b[90mbootstrap/src/core/x.cc:42\x1b[0m] t\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_console_line(kTime, c.level, "t", kWhere, true), c.expected)
        << level_name(c.level);
  }
}

// Builders for the three EnvVar states: unset, set to a text, and present but not valid Unicode.
EnvVar unset() { return {}; }
EnvVar value(std::string text) { return {EnvVar::State::set, std::move(text)}; }
EnvVar garbled() { return {EnvVar::State::not_unicode, "\"\\xFF\""}; }

TEST(LogFormat, ColourRules) {
  struct Case {
    const char* name;
    EnvVar force, no_color, clicolor;
    bool terminal, expected;
  };
  // The cases walk the precedence: CLICOLOR_FORCE beats NO_COLOR and redirection unless it is "0",
  // NO_COLOR disables whatever its value, CLICOLOR "0" disables, and CLICOLOR "1" cannot enable
  // colours on redirected output.
  const Case cases[] = {
      {"terminal, nothing set", unset(), unset(), unset(), true, true},
      {"redirected, nothing set", unset(), unset(), unset(), false, false},
      {"force beats redirection", value("1"), unset(), unset(), false, true},
      {"force beats NO_COLOR", value("1"), value("1"), unset(), false, true},
      {"force 0 is no force", value("0"), unset(), unset(), false, false},
      {"force not unicode still forces", garbled(), unset(), unset(), false, true},
      {"NO_COLOR 0 still disables", unset(), value("0"), unset(), true, false},
      {"NO_COLOR empty disables", unset(), value(""), unset(), true, false},
      {"CLICOLOR 0 disables", unset(), unset(), value("0"), true, false},
      {"CLICOLOR 1 on a terminal", unset(), unset(), value("1"), true, true},
      {"CLICOLOR 1 redirected", unset(), unset(), value("1"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colours_wanted(c.force, c.no_color, c.clicolor, c.terminal), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velmora
