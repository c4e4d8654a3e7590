#pragma once

#include <string>
#include <string_view>

#include "base/log.h"
#include "os/os.h"

namespace velmora {

// "[HH:MM:SS LEVEL file:line] text\n", with ANSI colours when asked.
std::string format_console_line(const LocalTime& time, LogLevel level, std::string_view text,
                                SourceLocation where, bool colours);

// "[YYYY-MM-DD HH:MM:SS LEVEL file:line] text\n", never coloured.
std::string format_file_line(const LocalTime& time, LogLevel level, std::string_view text,
                             SourceLocation where);

// The colour decision from CLICOLOR_FORCE, NO_COLOR, CLICOLOR and whether
// standard output is a terminal.
bool colours_wanted(const EnvVar& clicolor_force, const EnvVar& no_color, const EnvVar& clicolor,
                    bool stdout_is_terminal);

}  // namespace velmora
