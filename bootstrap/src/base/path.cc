#include "base/path.h"

namespace velmora {

bool is_path_separator(OsKind kind, char c) { return c == '/' || (kind == OsKind::windows && c == '\\'); }

char path_separator(OsKind kind) { return kind == OsKind::windows ? '\\' : '/'; }

std::string join_path(OsKind kind, std::string_view left, std::string_view component) {
  std::string path(left);
  if (!path.empty() && !is_path_separator(kind, path.back())) path.push_back(path_separator(kind));
  path += component;
  return path;
}

}  // namespace velmora
