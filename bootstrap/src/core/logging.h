#pragma once

#include <optional>
#include <string>

#include "base/log.h"
#include "os/os.h"

namespace velmora {

// Installs the console-and-file logger. On failure it prints
// "Couldn't initialise logger: " + reason on standard error and leaves
// logging switched off. Without a path the logger writes to the console only.
// Returns whether a logger was installed.
bool init_logging(Os& os, const std::optional<std::string>& log_file_path);

// Keeps the logger installed by init_logging for one scope (one run).
class LoggingScope {
 public:
  LoggingScope(Os& os, const std::optional<std::string>& log_file_path)
      : installed_(init_logging(os, log_file_path)) {}
  ~LoggingScope() {
    if (installed_) uninstall_log_sink();
  }
  LoggingScope(const LoggingScope&) = delete;
  LoggingScope& operator=(const LoggingScope&) = delete;

 private:
  bool installed_;
};

}  // namespace velmora
