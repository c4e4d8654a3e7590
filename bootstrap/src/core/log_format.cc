/*
 * Formats log lines for the console and the log file, and decides whether console lines get ANSI
 * colours. Console lines wrap the time, level and location in colour escapes when asked; file
 * lines add the date and are never coloured.
 */
#include "core/log_format.h"

#include <cstdio>

namespace velmora {
namespace {

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kBrightBlack = "\x1b[90m";

// Trace has no colour, so append_coloured writes its name with neither escape nor reset.
std::string_view level_colour(LogLevel level) {
  switch (level) {
    case LogLevel::error: return "\x1b[1;31m";
    case LogLevel::warn: return "\x1b[1;33m";
    case LogLevel::info: return "\x1b[1;34m";
    case LogLevel::debug: return "\x1b[32m";
    case LogLevel::trace: return "";
  }
  return "";
}

// Each coloured piece is closed with a reset so its colour never runs into the following text.
void append_coloured(std::string& out, std::string_view colour, std::string_view piece,
                     bool colours) {
  if (!colours || colour.empty()) {
    out += piece;
    return;
  }
  out += colour;
  out += piece;
  out += kReset;
}

// Zero-pads to two digits: 5 gives "05".
std::string two_digits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string time_of_day(const LocalTime& t) {
  return two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
}

std::string location(SourceLocation where) {
  return std::string(where.file) + ":" + std::to_string(where.line);
}

}  // namespace

std::string format_console_line(const LocalTime& time, LogLevel level, std::string_view text,
                                SourceLocation where, bool colours) {
  std::string line = "[";
  append_coloured(line, kBrightBlack, time_of_day(time), colours);
  line += ' ';
  append_coloured(line, level_colour(level), level_name(level), colours);
  line += ' ';
  append_coloured(line, kBrightBlack, location(where), colours);
  line += "] ";
  line += text;
  line += '\n';
  return line;
}

std::string format_file_line(const LocalTime& time, LogLevel level, std::string_view text,
                             SourceLocation where) {
  char date[32];
  // The date is zero-padded as "YYYY-MM-DD " with the trailing space separating it from the time.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d ", time.year, time.month, time.day);
  std::string line = "[";
  line += date;
  line += time_of_day(time);
  line += ' ';
  line += level_name(level);
  line += ' ';
  line += location(where);
  line += "] ";
  line += text;
  line += '\n';
  return line;
}

// Precedence: a present CLICOLOR_FORCE other than "0" turns colours on even when redirected or
// with NO_COLOR set; otherwise a present NO_COLOR turns them off whatever its value; otherwise
// CLICOLOR "0" turns them off; otherwise they follow whether standard output is a terminal.
bool colours_wanted(const EnvVar& clicolor_force, const EnvVar& no_color, const EnvVar& clicolor,
                    bool stdout_is_terminal) {
  // A value that is not valid Unicode is still "something other than 0".
  if (clicolor_force.present() && !(clicolor_force.is_set() && clicolor_force.text == "0")) {
    return true;
  }
  if (no_color.present()) return false;
  // An unset or non-Unicode CLICOLOR does not count as "0".
  const bool clicolor_off = clicolor.is_set() && clicolor.text == "0";
  return !clicolor_off && stdout_is_terminal;
}

}  // namespace velmora
