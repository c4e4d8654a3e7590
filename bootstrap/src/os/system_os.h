#pragma once

#include <memory>

#include "os/os.h"

namespace velmora {

// The real operating system of this build (os_win32.cc or os_posix.cc).
std::unique_ptr<Os> make_system_os();

}  // namespace velmora
