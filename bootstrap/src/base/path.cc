/*
 * Works on path text only, scanning from the end for separators of the given OsKind; joining adds
 * at most one separator, and parent and last component both ignore trailing separators first.
 */
#include "base/path.h"

namespace velmora {

bool is_path_separator(OsKind kind, char c) {
  return c == '/' || (kind == OsKind::windows && c == '\\');
}

char path_separator(OsKind kind) { return kind == OsKind::windows ? '\\' : '/'; }

std::string join_path(OsKind kind, std::string_view left, std::string_view component) {
  std::string path(left);
  // An empty left gives just the component, with no leading separator: joining "" and "b" gives
  // "b".
  if (!path.empty() && !is_path_separator(kind, path.back())) path.push_back(path_separator(kind));
  path += component;
  return path;
}

std::string join_path(OsKind kind, std::string_view left,
                      std::initializer_list<std::string_view> components) {
  std::string path(left);
  for (const std::string_view component : components) path = join_path(kind, path, component);
  return path;
}

std::string_view last_component(OsKind kind, std::string_view path) {
  while (!path.empty() && is_path_separator(kind, path.back())) path.remove_suffix(1);
  std::size_t start = path.size();
  while (start > 0 && !is_path_separator(kind, path[start - 1])) --start;
  return path.substr(start);
}

std::string_view parent_path(OsKind kind, std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && is_path_separator(kind, path[end - 1])) --end;
  while (end > 0 && !is_path_separator(kind, path[end - 1])) --end;
  // A leading separator is the root and stays.
  while (end > 1 && is_path_separator(kind, path[end - 1])) --end;
  return path.substr(0, end);
}

}  // namespace velmora
