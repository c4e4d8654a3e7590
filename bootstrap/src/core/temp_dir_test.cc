/*
 * Tests make_temp_dir on FakeOs, whose random values make the names predictable; the first draw
 * yields ABCDEF.
 */
#include "core/temp_dir.h"

#include <gtest/gtest.h>

#include "fake_os.h"

namespace velmora {
namespace {

TEST(MakeTempDir, NamesADirectoryUnderTheTemporaryDirectory) {
  FakeOs os(OsKind::windows);
  auto dir = make_temp_dir(os);
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, "C:\\Temp\\.tmpABCDEF");
  EXPECT_TRUE(os.exists(*dir));
}

TEST(MakeTempDir, GivesUpAfter65536ExistingNames) {
  FakeOs os(OsKind::posix);
  // The single value repeats on every draw, so all 65536 attempts hit the existing directory. The
  // error then names the base, not a candidate.
  os.random_values = {0};  // always "AAAAAA"
  os.add_dir("/tmp/.tmpAAAAAA");
  auto dir = make_temp_dir(os);
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error().message(), "too many temporary files exist at path /tmp");
}

TEST(MakeTempDir, OtherFailuresEndAtOnceWithThePath) {
  FakeOs os(OsKind::posix);
  os.temp_base = "/gone";
  // An empty tree with a missing base makes create_dir fail outright. The error carries the full
  // attempted path.
  os.tree.clear();
  auto dir = make_temp_dir(os);
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error().message(),
            "No such file or directory (os error 2) at path /gone/.tmpABCDEF");
}

}  // namespace
}  // namespace velmora
