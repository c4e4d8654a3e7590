#pragma once

#include <string_view>

namespace velmora {

// Whether a Windows pipe name (the part after its last backslash counts) is
// the pseudo-terminal of an msys or cygwin shell.
bool is_msys_pty_pipe_name(std::string_view pipe_name);

}  // namespace velmora
