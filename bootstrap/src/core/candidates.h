#pragma once

#include <optional>
#include <string>
#include <vector>

#include "download/runtime_layout.h"
#include "os/os.h"

namespace velmora {

// A Java executable to try: a full path, or the bare program name that the
// process-creation search resolves (checked without an existence test).
struct Candidate {
  std::string path;
  bool bare = false;
};

// The classic launcher's directory: from the registry on Windows, ~/.minecraft
// on POSIX. Problems are logged and give none.
std::optional<std::string> launcher_install_dir(Os& os);

// The Microsoft Store launcher's directory under LOCALAPPDATA (Windows only).
std::optional<std::string> store_launcher_dir(Os& os);

// Every runtime executable of each present launcher directory, composed (not
// checked): registry directory first, then the Store's.
std::vector<std::string> launcher_java_candidates(Os& os,
                                                  const std::optional<std::string>& install_dir,
                                                  const std::optional<std::string>& store_dir);

// JAVA_HOME's Java executable, unchecked.
std::optional<std::string> java_home_candidate(Os& os);

// All candidates in the order they are checked: launcher runtimes, JAVA_HOME,
// then the bare program name.
std::vector<Candidate> collect_candidates(Os& os);

}  // namespace velmora
