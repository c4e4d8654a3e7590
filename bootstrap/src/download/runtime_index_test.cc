/*
 * Tests reading the runtime index and choosing a manifest from it, always asking for
 * "java-runtime-delta" under windows-x64 then windows-x86. The first test checks which URL is
 * chosen, or that the not-found message comes back. The second checks that a malformed body fails
 * to read with an exact message and position.
 */
#include "download/runtime_index.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Order matters here: select_manifest takes the first platform in this list that offers a build.
const std::vector<std::string> windows = {"windows-x64", "windows-x86"};

std::string meta(const std::string& name) {
  return R"({"manifest":{"sha1":")" + name + R"(","url":"https://h/)" + name + R"("}})";
}

// A read failure is passed on unchanged, so a case's outcome is either the reader's message or the
// selection's result.
Result<FileDownloadInfo> pick(const std::string& body) {
  Result<RuntimeIndex> index = read_runtime_index(body);
  if (!index) return index.error();
  return select_manifest(*index, windows, "java-runtime-delta");
}

std::string outcome(const Result<FileDownloadInfo>& r) { return r ? r->url : r.error().message(); }

TEST(RuntimeIndex, SelectsTheFirstBuildOfTheFirstPlatformThatHasOne) {
  struct Case {
    std::string body;
    std::string expected;
  };
  // In order: two builds under windows-x64 give the first, "a", not "b" or windows-x86's "c". An
  // empty list, or a list under only java-runtime-gamma, falls through to "c". A platform outside
  // the list, or an empty index, gives the not-found message.
  const Case cases[] = {
      {R"({"windows-x64":{"java-runtime-delta":[)" + meta("a") + "," + meta("b") + R"(]},
          "windows-x86":{"java-runtime-delta":[)" +
           meta("c") + "]}}",
       "https://h/a"},
      {R"({"windows-x64":{"java-runtime-delta":[]},"windows-x86":{"java-runtime-delta":[)" +
           meta("c") + "]}}",
       "https://h/c"},
      {R"({"windows-x64":{"java-runtime-gamma":[)" + meta("g") + R"(]},
          "windows-x86":{"java-runtime-delta":[)" +
           meta("c") + "]}}",
       "https://h/c"},
      {R"({"linux":{"java-runtime-delta":[)" + meta("l") + "]}}",
       "Couldn't find manifest for a compatible Java version"},
      {"{}", "Couldn't find manifest for a compatible Java version"},
      // Extra members next to "manifest", "url" and "sha1" are ignored.
      {R"({"windows-x64":{"java-runtime-delta":[{"availability":{"group":1},"version":{"name":"21"},
          "manifest":{"size":3,"url":"https://h/x","sha1":"s"}}]}})",
       "https://h/x"},
      // An ignored member is checked for its syntax only.
      {R"({"windows-x64":{"java-runtime-delta":[{"size":1e999,"note":"\udc00",
          "manifest":{"size":-1e400,"url":"https://h/i","sha1":"s"}}]}})",
       "https://h/i"},
      // A name given twice keeps its last value.
      {R"({"windows-x64":{"java-runtime-delta":[)" + meta("old") + R"(]},
          "windows-x64":{"java-runtime-delta":[)" +
           meta("new") + "]}}",
       "https://h/new"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(pick(c.body)), c.expected) << c.body;
}

TEST(RuntimeIndex, AnyValueOfTheWrongShapeMakesItUnreadable) {
  struct Case {
    const char* body;
    const char* expected;
  };
  // Inside a record a repeated name such as `url` is refused, while a map keeps the last value, as
  // the first test shows. Columns count from 1: the HTML body fails at its '<' in column 1, and
  // "{} {}" fails at the second brace in column 4. The last two cases show that trailing commas
  // inside ignored members still fail.
  const Case cases[] = {
      {R"({"gamecore":"nothing here"})",
       "invalid type: string \"nothing here\", expected a map at line 1 column 26"},
      {R"({"linux":{"jre-legacy":{}}})",
       "invalid type: map, expected a sequence at line 1 column 23"},
      {R"({"linux":{"jre-legacy":[7]}})",
       "invalid type: integer `7`, expected struct JavaMeta at line 1 column 25"},
      {R"({"linux":{"jre-legacy":[{}]}})", "missing field `manifest` at line 1 column 26"},
      {R"({"linux":{"jre-legacy":[{"manifest":{"url":"u"}}]}})",
       "missing field `sha1` at line 1 column 47"},
      {R"({"linux":{"jre-legacy":[{"manifest":[]}]}})",
       "invalid type: sequence, expected struct FileDownloadInfo at line 1 column 36"},
      {R"({"linux":{"jre-legacy":[{"manifest":{"url":1,"sha1":"s"}}]}})",
       "invalid type: integer `1`, expected a string at line 1 column 44"},
      {R"({"linux":{"jre-legacy":[{"manifest":{"url":"u","url":"v","sha1":"s"}}]}})",
       "duplicate field `url` at line 1 column 52"},
      {"<html><body>Not Found</body></html>", "expected value at line 1 column 1"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {R"({"linux":{"jre-legacy":[{"x":[1,],"manifest":{"url":"u","sha1":"s"}}]}})",
       "expected value at line 1 column 33"},
      {R"({"linux":{"jre-legacy":[{"x":{"a":1,},"manifest":{"url":"u","sha1":"s"}}]}})",
       "key must be a string at line 1 column 37"},
  };
  for (const Case& c : cases) {
    Result<RuntimeIndex> index = read_runtime_index(c.body);
    // ASSERT_FALSE ends the test before error() is asked of a result that read successfully.
    ASSERT_FALSE(index) << c.body;
    EXPECT_EQ(index.error().message(), c.expected) << c.body;
  }
}

}  // namespace
}  // namespace velmora
