#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/embedded_archives.h"
#include "core/run_bootstrap.h"
#include "os/system_os.h"

namespace {

// A standard descriptor that was closed at start would be handed out by the
// next open(): the log file would become standard output, taking the console
// lines and the Java children's output. Closed ones are pointed at /dev/null
// first; open() takes the lowest free number, so going upward fills each gap.
void keep_standard_descriptors_taken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)::open("/dev/null", O_RDWR);
  }
}

}  // namespace

// Takes no arguments; always ends with status 0, failures are reported by the run.
int main() {
  keep_standard_descriptors_taken();
  auto os = velmora::make_system_os();
  velmora::run_bootstrap(*os, velmora::embedded_archive);
  return 0;
}
