#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

// The names of the launcher's runtime layout: a launcher keeps each runtime
// at runtime/<component>/<platform>/<component>/bin/<executable>. Discovery
// looks there; the download asks for the same component and platforms and
// finds the same executable in what it unpacked.

namespace velmora {

// The launcher runtime component the bootstrap knows.
inline constexpr std::string_view kRuntimeComponent = "java-runtime-delta";

// The processor this build is for ("x86_64", ...).
std::string_view processor_name();

// Platform names of the launcher's runtimes for this build, most preferred
// first: windows-x64 then windows-x86 on Windows for x86_64, linux on POSIX.
std::vector<std::string> runtime_platform_names(OsKind kind);
// Platform names as log lines list them: "windows-x64, windows-x86".
std::string platform_names_text(const std::vector<std::string>& platforms);

// The file name of the Java launcher: javaw.exe (no console) or java.
std::string_view java_executable_name(OsKind kind);

}  // namespace velmora
