#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "os/http_client.h"
#include "os/os.h"

namespace velmora {

// Where a runtime comes from and what the download returns.
struct RuntimeSource {
  // Scheme and host of the runtime metadata service, without a trailing slash.
  std::string meta_base;
  // Runtime platform names to look for, in order of preference.
  std::vector<std::string> platforms;
  // The Java executable below the runtime directory, one component each.
  std::vector<std::string> java_path;
  HttpClientSettings client;
};

// The compiled-in source: the configured metadata service, the Windows
// platforms and bin\javaw.exe, or for the POSIX stand-in "linux" and bin/java.
RuntimeSource compiled_runtime_source(OsKind kind);

// Downloads a Java runtime into `work_dir` and returns the path of its Java
// executable. The run sequence calls it once, when no runtime on the machine
// worked, and starts the installer with the result unchecked.
Result<std::string> download_java(Os& os, std::string_view work_dir);

// The same from an explicit source (tests point it at a local server).
Result<std::string> download_java(Os& os, std::string_view work_dir, const RuntimeSource& source);

}  // namespace velmora
