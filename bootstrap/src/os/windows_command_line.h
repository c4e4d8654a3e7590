#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Quotes one argument by the rules the Microsoft C runtime uses to split a
// command line: quoted only when empty or containing a space or a tab;
// backslashes are doubled where they precede a quote, quotes are escaped.
std::string quote_windows_argument(std::string_view arg);

// The whole command line: the program always in quotes, then each argument.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

// Splits PATH (semicolon separated; double quotes group and are dropped;
// empty entries are skipped).
std::vector<std::string> split_windows_path_list(std::string_view path);

// Whether `program` is a bare name to be searched for (no directory part).
bool is_bare_program_name(std::string_view program);

}  // namespace velmora
