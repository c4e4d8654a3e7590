/*
 * Builds Windows command lines by the C runtime's splitting rules, splits a PATH value, and tells
 * bare program names apart from paths.
 */
#include "os/windows_command_line.h"

namespace velmora {

std::string quote_windows_argument(std::string_view arg) {
  const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  std::size_t backslashes = 0;
  // backslashes counts the run just before c and matters only when a quote follows or a quoted
  // argument ends. For a\"b, the one backslash doubles and a third escapes the quote, giving
  // a\\\"b.
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') out.append(backslashes + 1, '\\');  // escape them and the quote
      backslashes = 0;
    }
    out += c;
  }
  if (quote) {
    out.append(backslashes, '\\');  // so the closing quote stays a quote
    out += '"';
  }
  return out;
}

std::string windows_command_line(std::string_view program, const std::vector<std::string>& args) {
  // A file name cannot contain quotes, so the program needs no escaping.
  std::string line = "\"";
  line += program;
  line += '"';
  for (const auto& arg : args) {
    line += ' ';
    line += quote_windows_argument(arg);
  }
  return line;
}

std::vector<std::string> split_windows_path_list(std::string_view path) {
  std::vector<std::string> dirs;
  std::string current;
  bool in_quotes = false;
  for (const char c : path) {
    if (c == '"') {
      // Quote characters toggle grouping and are never copied, so "C:\b;c" yields C:\b;c as one
      // entry.
      in_quotes = !in_quotes;
    } else if (c == ';' && !in_quotes) {
      if (!current.empty()) dirs.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) dirs.push_back(current);
  return dirs;
}

bool is_bare_program_name(std::string_view program) {
  // Any separator or a drive prefix like C: counts as a directory part.
  return program.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace velmora
