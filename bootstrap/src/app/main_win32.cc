#include <windows.h>

#include "core/embedded_archives.h"
#include "core/run_bootstrap.h"
#include "os/system_os.h"

// The loader resolves this executable's own imports from the system directory
// only (DependentLoadFlags), never from the folder it was downloaded to; the
// linker points the load configuration directory at this symbol.
// It must be constant data: the loader reads it before any code runs. Fields
// left out are zero.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
extern "C" __attribute__((used)) constinit const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64),
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,  // the DependentLoadFlags field
};
#pragma GCC diagnostic pop

// Takes no arguments; always ends with status 0, failures are reported by the run.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Libraries loaded later at run time come from the system directory only.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  auto os = velmora::make_system_os();
  velmora::run_bootstrap(*os, velmora::embedded_archive);
  return 0;
}
