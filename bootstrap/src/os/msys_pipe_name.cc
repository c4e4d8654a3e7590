/*
 * Tells msys and cygwin pseudo-terminal pipes from other pipes by the name's last
 * backslash-separated component.
 */
#include "os/msys_pipe_name.h"

namespace velmora {

bool is_msys_pty_pipe_name(std::string_view pipe_name) {
  const auto slash = pipe_name.rfind('\\');
  const std::string_view name =
      slash == std::string_view::npos ? pipe_name : pipe_name.substr(slash + 1);
  const bool msys_like = name.starts_with("msys-") || name.starts_with("cygwin-");
  // The prefix alone also matches plain msys pipes.
  return msys_like && name.find("-pty") != std::string_view::npos;
}

}  // namespace velmora
