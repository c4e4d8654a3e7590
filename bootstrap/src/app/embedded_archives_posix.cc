// The archives are linked in as read-only data (.incbin) by the executable's
// build, which defines VELMORA_EMBED_ARCHIVES and the two file paths.
#include "core/embedded_archives.h"

#ifdef VELMORA_EMBED_ARCHIVES

// Emits into read-only data a 16-byte-aligned symbol name_begin, the file's bytes, a symbol
// name_end right after them and one zero byte, then declares both symbols for C++; end minus begin
// is the file's exact size, without the zero byte.
#define VELMORA_EMBED(name, file)       \
  __asm__(                              \
      ".section .rodata\n"              \
      ".global " #name                  \
      "_begin\n"                        \
      ".balign 16\n" #name              \
      "_begin:\n"                       \
      ".incbin \"" file                 \
      "\"\n"                            \
      ".global " #name "_end\n" #name   \
      "_end:\n"                         \
      ".byte 0\n"                       \
      ".previous\n");                   \
  extern "C" const char name##_begin[]; \
  extern "C" const char name##_end[];

VELMORA_EMBED(velmora_checker_jar, VELMORA_CHECKER_JAR_PATH)
VELMORA_EMBED(velmora_installer_jar, VELMORA_INSTALLER_JAR_PATH)

#endif

namespace velmora {

Result<std::string_view> embedded_archive(std::string_view file_name) {
#ifdef VELMORA_EMBED_ARCHIVES
  // Only these two names are known; any other name, or a build without VELMORA_EMBED_ARCHIVES,
  // falls through to the error. The view points into the executable's own data.
  if (file_name == "checker.jar") {
    return std::string_view(
        velmora_checker_jar_begin,
        static_cast<std::size_t>(velmora_checker_jar_end - velmora_checker_jar_begin));
  }
  if (file_name == "installer.jar") {
    return std::string_view(
        velmora_installer_jar_begin,
        static_cast<std::size_t>(velmora_installer_jar_end - velmora_installer_jar_begin));
  }
#endif
  return Error("no archive named " + std::string(file_name) + " in this executable");
}

}  // namespace velmora
