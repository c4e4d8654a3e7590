#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora {

// Which family of system the bootstrap runs on. The core uses it for the few
// decisions that differ (path separators, where runtimes live, file names).
enum class OsKind { windows, posix };

// Path text by the rules of one kind of system: '/' separates everywhere,
// '\\' too on Windows. Nothing here looks at the disk.
bool is_path_separator(OsKind kind, char c);
// The separator this kind of system writes.
char path_separator(OsKind kind);

// Appends `component` with one separator; none is added when `left`
// already ends with one.
std::string join_path(OsKind kind, std::string_view left, std::string_view component);
// `left` with each of `components` appended in turn by join_path.
std::string join_path(OsKind kind, std::string_view left,
                      std::initializer_list<std::string_view> components);

// The last component, trailing separators ignored: "a/b/" gives "b".
std::string_view last_component(OsKind kind, std::string_view path);
// The path without its last component and the separators before it, trailing
// separators ignored: "a//b" and "a/b/" give "a", "/a" gives "/", "a" gives "".
std::string_view parent_path(OsKind kind, std::string_view path);

}  // namespace velmora
