#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/os.h"

namespace velmora {

// A Java executable to try: a full path, or the bare program name that the
// process-creation search resolves (checked without an existence test).
struct Candidate {
  std::string path;
  bool bare = false;
};

// The launcher runtime component the bootstrap knows.
inline constexpr std::string_view kRuntimeComponent = "java-runtime-delta";

// The processor this build is for ("x86_64", ...).
std::string_view processor_name();

// Platform names of the launcher's runtimes for this build, most preferred
// first: windows-x64 then windows-x86 on Windows for x86_64, linux on POSIX.
std::vector<std::string> runtime_platform_names(OsKind kind);

// The file name of the Java launcher: javaw.exe (no console) or java.
std::string_view java_executable_name(OsKind kind);

// The classic launcher's directory: from the registry on Windows, ~/.minecraft
// on POSIX. Problems are logged and give none.
std::optional<std::string> launcher_install_dir(Os& os);

// The Microsoft Store launcher's directory under LOCALAPPDATA (Windows only).
std::optional<std::string> store_launcher_dir(Os& os);

// Every runtime executable of each present launcher directory, composed (not
// checked): registry directory first, then the Store's.
std::vector<std::string> launcher_java_candidates(Os& os, const std::optional<std::string>& install_dir,
                                                  const std::optional<std::string>& store_dir);

// JAVA_HOME's Java executable, unchecked.
std::optional<std::string> java_home_candidate(Os& os);

// All candidates in the order they are checked: launcher runtimes, JAVA_HOME,
// then the bare program name.
std::vector<Candidate> collect_candidates(Os& os);

}  // namespace velmora
