#include "core/work_dir_removal.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_os.h"

namespace velmora {
namespace {

struct Case {
  int failing_removals;
  bool removed;
  int pauses;
};

// A removal that fails a few times (a file briefly held) succeeds after short
// pauses; one that keeps failing gives up after about five seconds of them.
TEST(WorkDirRemoval, RetriesABrieflyHeldDirectoryForABoundedTime) {
  for (const Case& c : {Case{0, true, 0}, Case{3, true, 3}, Case{1000, false, 8}}) {
    FakeOs os;
    os.add_file("C:\\Temp\\.tmpABCDEF\\abcdefginstaller.jar");
    os.failing_removals = c.failing_removals;

    const Status status = remove_work_dir(os, "C:\\Temp\\.tmpABCDEF");

    EXPECT_EQ(static_cast<bool>(status), c.removed) << c.failing_removals;
    EXPECT_EQ(os.exists("C:\\Temp\\.tmpABCDEF"), !c.removed) << c.failing_removals;
    int pauses = 0;
    long slept_ms = 0;
    for (const auto& event : os.events) {
      if (event.starts_with("sleep ")) {
        ++pauses;
        slept_ms += std::stol(event.substr(6));
      }
    }
    EXPECT_EQ(pauses, c.pauses) << c.failing_removals;
    EXPECT_LE(slept_ms, 6000) << c.failing_removals;
    if (!c.removed) {
      EXPECT_GE(slept_ms, 4000);
      EXPECT_NE(status.error().message().find("being used by another process"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora
