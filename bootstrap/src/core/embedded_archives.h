#pragma once

#include <string_view>

#include "base/error.h"

namespace velmora {

// The bytes of an archive stored in the executable ("checker.jar" or
// "installer.jar"): resources on Windows, linked-in data on POSIX.
Result<std::string_view> embedded_archive(std::string_view file_name);

}  // namespace velmora
