#include <windows.h>

#include "core/embedded_archives.h"
#include "os/text_win32.h"

namespace velmora {

// The archives are RCDATA resources named after their files, in upper case
// (CHECKER.JAR, INSTALLER.JAR), of the executable itself.
Result<std::string_view> embedded_archive(std::string_view file_name) {
  std::wstring name = to_wide(file_name);
  for (auto& c : name) c = static_cast<wchar_t>(towupper(c));
  HRSRC info = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!info) return last_win32_error();
  HGLOBAL loaded = LoadResource(nullptr, info);
  if (!loaded) return last_win32_error();
  const void* bytes = LockResource(loaded);  // resources stay mapped for the process's life
  if (!bytes) return last_win32_error();
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, info));
}

}  // namespace velmora
