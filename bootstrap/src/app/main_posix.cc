#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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
  // A console line written to a pipe nobody reads any more must be lost
  // quietly, not end the run half-way (work directory left behind). Child
  // processes get the default action back (os_posix.cc).
  std::signal(SIGPIPE, SIG_IGN);
  auto os = velmora::make_system_os();
  velmora::run_bootstrap(*os, velmora::embedded_archive);
  return 0;
}
