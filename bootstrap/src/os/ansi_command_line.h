#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Java's launcher on Windows reads its command line in the system's ANSI code
// page, so a character outside that code page reaches it as "?" and the path
// names nothing. Such a path is handed over in its short (8.3) form, which the
// file system spells in plain characters, when the system keeps one; otherwise
// it stays as it is, since nothing else would name the file either.
//   fits_code_page: whether text survives the trip through the ANSI code page
//   short_form: the path's short form, none when the system gives none
std::string path_for_ansi_command_line(
    std::string_view path, const std::function<bool(std::string_view)>& fits_code_page,
    const std::function<std::optional<std::string>(std::string_view)>& short_form);

}  // namespace velmora
