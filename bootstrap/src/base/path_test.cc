/*
 * Table checks of the path text functions for both kinds, including that a backslash is a plain
 * character on POSIX and that joining keeps an existing separator of either kind on Windows.
 */
#include "base/path.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr OsKind W = OsKind::windows;
constexpr OsKind P = OsKind::posix;

TEST(PathText, Join) {
  EXPECT_EQ(join_path(W, "C:\\a", "b"), "C:\\a\\b");
  EXPECT_EQ(join_path(W, "C:\\a/", "b"), "C:\\a/b");
  EXPECT_EQ(join_path(P, "/a\\", "b"), "/a\\/b");
  EXPECT_EQ(join_path(P, "", "b"), "b");
  EXPECT_EQ(join_path(W, "C:\\", {"x", "y z", "w.exe"}), "C:\\x\\y z\\w.exe");
}

TEST(PathText, ParentAndLastComponent) {
  struct Case {
    OsKind kind;
    const char* path;
    const char* parent;
    const char* last;
  };
  // A drive prefix is not a root here: "C:\x" gives parent "C:", and "/" gives an empty parent
  // because its only separator counts as trailing.
  const Case cases[] = {
      {P, "a/b", "a", "b"},
      {P, "a//b", "a", "b"},
      {P, "a/b/", "a", "b"},
      {P, "/a", "/", "a"},
      {P, "//a", "/", "a"},
      {P, "a", "", "a"},
      {P, "/", "", ""},
      {P, "", "", ""},
      {P, "a\\b", "", "a\\b"},
      {W, "C:\\x\\y", "C:\\x", "y"},
      {W, "C:\\x/\\y", "C:\\x", "y"},
      {W, "C:\\x\\Minecraft Launcher\\", "C:\\x", "Minecraft Launcher"},
      {W, "C:\\x", "C:", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parent_path(c.kind, c.path), c.parent) << c.path;
    EXPECT_EQ(last_component(c.kind, c.path), c.last) << c.path;
  }
}

}  // namespace
}  // namespace velmora
