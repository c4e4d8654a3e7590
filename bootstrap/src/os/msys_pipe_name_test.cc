/*
 * Checks the pipe-name classifier against a table of names, reporting the failing name with each
 * mismatch.
 */
#include "os/msys_pipe_name.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MsysPipeName, PtyPipeNames) {
  struct Case {
    const char* name;
    bool expected;
  };
  // Names fail when msys or cygwin does not open the last component, or when -pty is absent.
  const Case cases[] = {
      {"\\msys-1888ae32e00d56aa-pty0-from-master", true},
      {"\\Device\\NamedPipe\\cygwin-e022582115c10879-pty4-to-master", true},
      {"msys-dd50a72ab4668b33-pty1-to-master", true},
      {"\\msys-1888ae32e00d56aa-pipe-0x1", false},
      {"\\some-msys-pty", false},
      {"\\pty-msys-", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_msys_pty_pipe_name(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace velmora
