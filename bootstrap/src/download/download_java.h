#pragma once

#include <string>
#include <string_view>

#include "core/error.h"
#include "os/os.h"

namespace velmora {

// Downloads a Java runtime into `work_dir` and returns the path of its Java
// executable. The run sequence calls it once, when no runtime on the machine
// worked, and starts the installer with the result unchecked.
Result<std::string> download_java(Os& os, std::string_view work_dir);

}  // namespace velmora
