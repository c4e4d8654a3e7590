#include "core/embedded_archives.h"
#include "core/run_bootstrap.h"
#include "os/system_os.h"

// Takes no arguments; always ends with status 0, failures are reported by the run.
int main() {
  auto os = velmora::make_system_os();
  velmora::run_bootstrap(*os, velmora::embedded_archive);
  return 0;
}
