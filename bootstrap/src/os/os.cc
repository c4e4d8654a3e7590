#include "os/os.h"

namespace velmora {

std::string EnvVar::problem() const {
  switch (state) {
    case State::set: return {};
    case State::not_found: return "environment variable not found";
    case State::not_unicode: return "environment variable was not valid unicode: " + text;
  }
  return {};
}

// From the leaf upward: mostly the directory is there already or only its
// last level is missing, which costs one or two calls instead of one per level.
Status Os::create_dir_all(std::string_view path) {
  Result<DirCreation> made = create_dir(path);
  if (!made) {
    // Worth another try only when the parent is what is missing.
    const std::string_view up = parent(path);
    if (up.empty() || up.size() == path.size() || file_info(up)) return made.error();
    if (Status parent_made = create_dir_all(up); !parent_made) return parent_made;
    made = create_dir(path);
    if (!made) return made.error();
  }
  if (*made == DirCreation::created) return Ok{};
  Result<FileInfo> info = file_info(path);
  if (!info) return info.error();
  if (!info->is_directory) return Error("not a directory").at_path(path);
  return Ok{};
}

Status Os::write_file(std::string_view path, std::string_view bytes) {
  auto file = open_for_write(path);
  if (!file) return file.error();
  return (*file)->write_all(bytes);
}

}  // namespace velmora
