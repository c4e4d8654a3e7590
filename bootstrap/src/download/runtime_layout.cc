/*
 * Names of the runtime layout, chosen from the OS kind and from the processor macros the build was
 * compiled with. No processor is probed at run time.
 */
#include "download/runtime_layout.h"

namespace velmora {

std::string_view processor_name() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#else
  return "unknown";
#endif
}

std::vector<std::string> runtime_platform_names(OsKind kind) {
  // POSIX asks only for "linux", whatever the processor.
  if (kind == OsKind::posix) return {"linux"};
#if defined(__aarch64__) || defined(_M_ARM64)
  // ARM64 Windows prefers arm64 builds, then falls back to x64 and then x86.
  return {"windows-arm64", "windows-x64", "windows-x86"};
#elif defined(__i386__) || defined(_M_IX86)
  return {"windows-x86"};
#else
  return {"windows-x64", "windows-x86"};
#endif
}

// The separator goes only between names, so an empty list gives "" and one name gives just that
// name.
std::string platform_names_text(const std::vector<std::string>& platforms) {
  std::string text;
  for (const std::string& name : platforms) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string_view java_executable_name(OsKind kind) {
  return kind == OsKind::windows ? "javaw.exe" : "java";
}

}  // namespace velmora
