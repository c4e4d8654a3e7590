/*
 * Tests read_manifest on whole documents: the first test checks the entries built from a valid
 * manifest, and the second checks, case by case, the exact message and position each malformed
 * document fails with. Valid cases appear among the failures as "ok", so both outcomes go through
 * one string comparison.
 */
#include "download/manifest.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Reduces a result to "ok" or its error message, so each case compares a single string.
std::string outcome(std::string_view text) {
  Result<Manifest> m = read_manifest(text);
  return m ? "ok" : m.error().message();
}

// The tag comes first in "bin", last in "bin/javaw.exe" and between the other members in
// "release". "bin" also carries an unnamed "extra" member. Together they show that the tag's place
// does not matter and that a directory entry reads even with members it does not name.
TEST(Manifest, ReadsFilesAndDirectoriesWithTheTagAnywhere) {
  Result<Manifest> m = read_manifest(R"({"files":{
    "bin":{"type":"directory","extra":[1,2]},
    "bin/javaw.exe":{"downloads":{"lzma":{"sha1":"b","size":1,"url":"https://h/l"},
                                  "raw":{"sha1":"a","size":2,"url":"https://h/r"}},
                     "executable":true,"type":"file"},
    "release":{"type":"file","executable":false,"downloads":{}}
  }})");
  ASSERT_TRUE(m) << m.error().message();
  ASSERT_EQ(m->files.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<ManifestEntry::Directory>(m->files.at("bin").value));
  // std::get throws if the entry was read as a directory, so a wrong variant fails the test here
  // rather than passing silently.
  const auto& java = std::get<ManifestEntry::File>(m->files.at("bin/javaw.exe").value);
  EXPECT_TRUE(java.executable);
  EXPECT_EQ(java.downloads.at("raw").url, "https://h/r");
  EXPECT_EQ(java.downloads.at("raw").sha1, "a");
  // A file without "raw" reads; the download refuses it later.
  EXPECT_TRUE(std::get<ManifestEntry::File>(m->files.at("release").value).downloads.empty());
}

TEST(Manifest, MalformedEntriesFailTheWholeManifest) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An unknown tag is placed at once, at the tag's closing quote (column 28). A missing field
  // inside a file entry is placed by the enclosing map, so the same entry reports column 45 when
  // it closes the map and column 44 when another entry follows. A wrong top-level type such as
  // "[]" is reported before anything is consumed, at column 0.
  const Case cases[] = {
      {R"({"files":{"a":{"type":"link","target":"b"}}})",
       "unknown variant `link`, expected `file` or `directory` at line 1 column 28"},
      {R"({"files":{"a":{"type":"File"}}})",
       "unknown variant `File`, expected `file` or `directory` at line 1 column 28"},
      {R"({"files":{"a":{"type":"file","downloads":{}}}})",
       "missing field `executable` at line 1 column 45"},
      {R"({"files":{"a":{"type":"file","downloads":{}},"b":{"type":"directory"}}})",
       "missing field `executable` at line 1 column 44"},
      {R"({"files":{"a":{"executable":true,"type":"file"}}})",
       "missing field `downloads` at line 1 column 48"},
      {R"({"files":{"a":{"downloads":{}}}})", "missing field `type` at line 1 column 30"},
      {R"({"files":{"a":{"type":"file","type":"file"}}})",
       "duplicate field `type` at line 1 column 35"},
      {R"({"files":{"a":{"type":"file","executable":"yes","downloads":{}}}})",
       "invalid type: string \"yes\", expected a boolean at line 1 column 64"},
      {R"({"files":{"a":{"type":"file","executable":true,"downloads":{"raw":{"url":"u"}}}}})",
       "missing field `sha1` at line 1 column 80"},
      {R"({"files":{"a":{"type":7}}})",
       "invalid type: integer `7`, expected variant identifier at line 1 column 23"},
      {R"({"files":{"a":"file"}})",
       "invalid type: string \"file\", expected internally tagged enum ManifestEntry at line 1 "
       "column 20"},
      {R"({"files":[]})", "invalid type: sequence, expected a map at line 1 column 9"},
      {R"({"file":{}})", "missing field `files` at line 1 column 11"},
      {R"({"files":{},"files":{}})", "duplicate field `files` at line 1 column 19"},
      {R"([])", "invalid type: sequence, expected struct Manifest at line 1 column 0"},
      // Members of an entry are kept for its variant, so they are checked in full.
      {R"({"files":{"a":{"type":"directory","size":1e999}}})",
       "number out of range at line 1 column 46"},
      {R"({"files":{"a":{"type":"directory","n":"\udc00"}}})",
       "lone leading surrogate in hex escape at line 1 column 45"},
      // Members of the manifest itself that it does not name are only skipped.
      {R"({"files":{},"size":1e999,"n":"\udc00"})", "ok"},
      {R"({"files":{}})", "ok"},
  };
  // The streamed text prints the document of any case whose outcome differs.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace velmora
