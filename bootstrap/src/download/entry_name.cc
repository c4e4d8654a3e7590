#include "download/entry_name.h"

#include <cctype>
#include <string>

#include "base/utf8.h"

namespace velmora {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Windows drops trailing dots and spaces from a component, so "..." or ". ."
// would name the parent or the directory itself.
bool is_plain_component(std::string_view component) {
  std::size_t end = component.find_last_not_of(". ");
  return end != std::string_view::npos;
}

// The port number of COM and LPT: a digit, or one of the superscript digits
// that Windows also reads as one (U+00B9, U+00B2, U+00B3, here in UTF-8).
bool is_port_number(std::string_view text) {
  return (text.size() == 1 && text[0] >= '0' && text[0] <= '9') || text == "\xC2\xB9" ||
         text == "\xC2\xB2" || text == "\xC2\xB3";
}

// Windows maps these names to devices in every directory, whatever follows
// the first dot ("nul.txt" is the null device too).
bool is_device_name(std::string_view component) {
  std::string stem(component.substr(0, component.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$") {
    return true;
  }
  return (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         is_port_number(std::string_view(stem).substr(3));
}

}  // namespace

Status check_entry_name(std::string_view name) {
  auto refuse = [&] {
    return Error("Refusing manifest entry " + quote_bytes(name) +
                 ": its name would place it outside the runtime directory");
  };
  if (name.empty() || is_separator(name.front())) return refuse();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view component = name.substr(start, end - start);
    if (!is_plain_component(component) || is_device_name(component)) return refuse();
    for (char c : component) {
      if (c == ':' || static_cast<unsigned char>(c) < 0x20) return refuse();
    }
    if (end == name.size()) break;
    start = end + 1;
  }
  return Ok{};
}

}  // namespace velmora
