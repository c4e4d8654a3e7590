/*
 * Returns the path itself when it fits the code page, else its short form if one exists and fits,
 * else the path unchanged, calling short_form only when needed.
 */
#include "os/ansi_command_line.h"

namespace velmora {

std::string path_for_ansi_command_line(
    std::string_view path, const std::function<bool(std::string_view)>& fits_code_page,
    const std::function<std::optional<std::string>(std::string_view)>& short_form) {
  if (fits_code_page(path)) return std::string(path);
  const auto shorter = short_form(path);
  if (shorter && fits_code_page(*shorter)) return *shorter;
  return std::string(path);
}

}  // namespace velmora
