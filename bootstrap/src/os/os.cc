#include "os/os.h"

namespace velmora {

std::string EnvVar::problem() const {
  switch (state) {
    case State::set:
      return {};
    case State::not_found:
      return "environment variable not found";
    case State::not_unicode:
      return "environment variable was not valid unicode: " + text;
  }
  return {};
}

Status Os::write_file(std::string_view path, std::string_view bytes) {
  auto file = open_for_write(path);
  if (!file) return file.error();
  return (*file)->write_all(bytes);
}

}  // namespace velmora
