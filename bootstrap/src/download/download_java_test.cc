/*
 * Runs download_java against a local HTTP server from the test kit (LocalWorld). Most tests use a
 * FakeOs, and the last one uses the real file system. A Scenario lays out one metadata service per
 * name: runtime files under objects/, a manifest, and an index at the path download_java requests.
 * URL prefixes such as /_gzip, /_status/N, /_truncate and /_gzipbomb, inserted after the server
 * base, change how the server answers. Tests check the returned Java path, the written bytes and
 * the log lines. For failures they check the message and that the work directory is still empty.
 */
#include "download/download_java.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/log.h"
#include "download/local_world.h"
#include "download/verify_sha1.h"
#include "fake_os.h"
#include "os/sha1.h"
#include "os/system_os.h"

namespace velmora {
namespace {

using testing::LocalWorld;
using ::testing::UnorderedElementsAreArray;

// This must equal the index path in download_java.cc, so that meta_base plus this path reaches the
// index that publish stores.
constexpr const char* index_path =
    "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
// The file-500 case expects the server's error body to be exactly this page, because it compares
// against this page's digest.
constexpr const char* error_page_500 =
    "<html><head><title>500</title></head><body><h1>Error 500</h1></body></html>";

std::string sha1_hex(std::string_view bytes) {
  Sha1Digest digest = *sha1_digest(bytes);
  return encode_hex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// Builds one file entry. For example, file_entry("u", "ab") gives
// {"type":"file","executable":false,"downloads":{"raw":{"sha1":"ab","url":"u"}}}. A size adds
// "size":N between sha1 and url.
std::string file_entry(const std::string& url, const std::string& sha1, bool executable = false,
                       std::optional<std::size_t> size = std::nullopt) {
  std::string declared = size ? R"(,"size":)" + std::to_string(*size) : "";
  return R"({"type":"file","executable":)" + std::string(executable ? "true" : "false") +
         R"(,"downloads":{"raw":{"sha1":")" + sha1 + "\"" + declared + R"(,"url":")" + url +
         R"("}}})";
}

// One runtime metadata service laid out under files/<name>/ of the test kit.
class Scenario {
 public:
  Scenario(const LocalWorld& world, std::string name) : world_(world), name_(std::move(name)) {}

  std::string meta_base() const { return world_.base() + "/files/" + name_; }

  // Serves `bytes` as a runtime file; returns its address.
  std::string object(const std::string& bytes) {
    // The counter gives each object of a scenario its own path: objects/0, objects/1, and so on.
    return world_.put(name_ + "/objects/" + std::to_string(objects_++), bytes);
  }

  // Serves the manifest and an index that offers it for `platform`, with
  // `sha1` as its digest (the real one unless given).
  std::string publish(const std::string& files_json, const std::string& platform = "windows-x64",
                      std::optional<std::string> sha1 = std::nullopt) {
    // files_json is a list of entries without braces. An empty list yields {"files":{}}, whose
    // digest the manifest-digest case expects.
    std::string manifest = R"({"files":{)" + files_json + "}}";
    std::string url = world_.put(name_ + "/manifest.json", manifest);
    // The index always has an empty gamecore list plus one entry under `platform`. That entry's
    // sha1 is the real digest of the manifest text unless one is given.
    world_.put(name_ + index_path, R"({"gamecore":{"java-runtime-delta":[]},")" + platform +
                                       R"(":{"java-runtime-delta":[{"manifest":{"sha1":")" +
                                       sha1.value_or(sha1_hex(manifest)) + R"(","url":")" + url +
                                       R"("},"version":{"name":"21.0.7"}}]}})");
    return url;
  }

 private:
  // A reference, so a Scenario must not outlive the fixture's LocalWorld.
  const LocalWorld& world_;
  std::string name_;
  int objects_ = 0;
};

class DownloadJava : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = LocalWorld::find();
    // Outside ctest, find returns nothing and every test here is skipped. Creating work_ first
    // lets written() start empty.
    if (!world_) GTEST_SKIP() << "needs the test kit (run through ctest)";
    os_.add_dir(work_);
  }

  RuntimeSource source(const std::string& meta_base, OsKind kind = OsKind::windows) const {
    // Only the meta base is replaced, so the platforms and the Java path stay the compiled ones
    // for `kind`.
    RuntimeSource s = compiled_runtime_source(kind);
    s.meta_base = meta_base;
    return s;
  }

  Scenario scenario(const std::string& name) const { return Scenario(*world_, name); }

  std::vector<std::string> written() const { return os_.entries_under(work_); }

  std::optional<LocalWorld> world_;
  FakeOs os_{OsKind::windows};
  std::string work_ = "C:\\work";
  // The manifest's entry names are joined onto this directory unchanged, so keys keep their
  // forward slashes, as in runtime_ + "\\bin/javaw.exe".
  std::string runtime_ = "C:\\work\\java-runtime-delta";
};

// Covers plain directories and a directory entry with extra keys, and files with and without a
// declared size. It also covers an executable file and a gzip-encoded body whose digest is given
// in upper case. The lzma download next to raw is never used.
TEST_F(DownloadJava, WritesEveryVerifiedEntryAndLogsEachStep) {
  Scenario s = scenario("complete");
  std::string java = "MZ java", release = "JAVA_VERSION=\"21.0.7\"\n", cacerts = "certificates";
  std::string modules(300000, 'm');
  std::string java_url = s.object(java), release_url = s.object(release),
              cacerts_url = s.object(cacerts);
  // The modules file comes gzip-encoded; its digest is over the decoded bytes.
  std::string modules_url = s.object(modules);
  // Puts /_gzip right after the server base. For example, base/files/complete/objects/3 becomes
  // base/_gzip/files/complete/objects/3.
  modules_url.insert(world_->base().size(), "/_gzip");
  std::string manifest_url = s.publish(
      R"("bin":{"type":"directory"},"lib":{"downloads":{"raw":{}},"type":"directory","x":1},)"
      // A declared size that the body meets exactly is fine.
      R"("bin/javaw.exe":)" +
      file_entry(java_url, sha1_hex(java), true, java.size()) + R"(,"release":)" +
      file_entry(release_url, sha1_hex(release)) + R"(,"lib/security/cacerts":)" +
      file_entry(cacerts_url, sha1_hex(cacerts)) +
      // Upper-case digest text is accepted.
      R"(,"lib/modules":{"type":"file","executable":false,"downloads":{"lzma":{"sha1":"00","url":"x"},"raw":{"sha1":")" +
      [&] {
        std::string h = sha1_hex(modules);
        std::transform(h.begin(), h.end(), h.begin(), ::toupper);
        return h;
      }() +
      R"(","url":")" + modules_url + R"("}}})");

  LogCapture log;
  Result<std::string> result = download_java(os_, work_, source(s.meta_base()));
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(*result, runtime_ + "\\bin\\javaw.exe");

  EXPECT_EQ(os_.tree.at(runtime_ + "\\bin/javaw.exe"), java);
  EXPECT_EQ(os_.tree.at(runtime_ + "\\release"), release);
  EXPECT_EQ(os_.tree.at(runtime_ + "\\lib/security/cacerts"), cacerts);
  EXPECT_EQ(os_.tree.at(runtime_ + "\\lib/modules"), modules);

  std::vector<std::string> lines = log.texts();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(),
            "Going to get java meta from " + s.meta_base() + index_path +
                " for runtime java-runtime-delta for architectures windows-x64, windows-x86");
  EXPECT_EQ(lines[1], "Going to get java manifest from " + manifest_url);
  EXPECT_EQ(lines.back(), "Finished downloading java to " + runtime_);
  // Every line except the first two and the last belongs to an entry. A file logs its download and
  // then its parent directory; the parent of runtime_\release is runtime_ itself. The assertion is
  // unordered, so the manifest's iteration order does not matter.
  std::vector<std::string> entries(lines.begin() + 2, lines.end() - 1);
  EXPECT_THAT(
      entries,
      UnorderedElementsAreArray({
          "Creating dir " + runtime_ + "\\bin",
          "Creating dir " + runtime_ + "\\lib",
          "Downloading file from " + java_url + " to " + runtime_ + "\\bin/javaw.exe",
          "Ensuring that " + runtime_ + "\\bin exists",
          "Downloading file from " + release_url + " to " + runtime_ + "\\release",
          "Ensuring that " + runtime_ + " exists",
          "Downloading file from " + cacerts_url + " to " + runtime_ + "\\lib/security/cacerts",
          "Ensuring that " + runtime_ + "\\lib/security exists",
          "Downloading file from " + modules_url + " to " + runtime_ + "\\lib/modules",
          "Ensuring that " + runtime_ + "\\lib exists",
      }));
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
}

// With no entries, not even the runtime directory is created. The Java path is still returned,
// pointing to a file that does not exist.
TEST_F(DownloadJava, AnEmptyManifestCreatesNothingButStillAnswers) {
  Scenario s = scenario("empty");
  s.publish("");
  LogCapture log;
  Result<std::string> result = download_java(os_, work_, source(s.meta_base()));
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(*result, runtime_ + "\\bin\\javaw.exe");
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(log.texts().back(), "Finished downloading java to " + runtime_);
}

// Each case gets its own FakeOs and scenario. arrange may rewrite the meta base and returns the
// exact message expected.
TEST_F(DownloadJava, FailuresEndTheDownloadWithoutWritingTheFaultyFile) {
  struct Case {
    std::string name;
    // Sets up the scenario; returns the expected message.
    std::function<std::string(Scenario&, std::string& meta_base)> arrange;
  };
  const std::string page_sha1 = sha1_hex(error_page_500);
  const Case cases[] = {
      {"index-404",
       [&](Scenario& s, std::string& base) {
         s.publish("");
         // The prefix goes between the server base and /files/..., so the index request is
         // answered with 404 and fails to decode as the index.
         base = world_->base() + "/_status/404" + base.substr(world_->base().size());
         return "error decoding response body for url (" + base + index_path + ")";
       }},
      {"no-platform",
       [](Scenario& s, std::string&) {
         // Only linux is offered, and the Windows source asks for windows-x64 and windows-x86.
         s.publish("", "linux");
         return std::string("Couldn't find manifest for a compatible Java version");
       }},
      {"manifest-digest",
       [](Scenario& s, std::string&) {
         std::string claimed = sha1_hex("another manifest");
         // Offering only windows-x86 shows that the second preference is accepted. The mismatch
         // report then lists the claimed digest first and the received digest second.
         s.publish("", "windows-x86", claimed);
         return "Expected hash " + claimed + ", got " + sha1_hex(R"({"files":{}})");
       }},
      {"manifest-digest-text",
       [](Scenario& s, std::string&) {
         // Three hex digits cannot form bytes, so parsing the expected digest fails before any
         // comparison.
         s.publish("", "windows-x64", "abc");
         return std::string("Odd number of digits");
       }},
      {"manifest-unreadable",
       [](Scenario& s, std::string&) {
         s.publish(R"("bin/java":{"type":"link","target":"x"})");
         return std::string(
             "unknown variant `link`, expected `file` or `directory` at line 1 column 35");
       }},
      {"file-500",
       [&](Scenario& s, std::string&) {
         std::string url = s.object("java");
         url.insert(world_->base().size(), "/_status/500");
         s.publish(R"("bin/javaw.exe":)" + file_entry(url, sha1_hex("java")));
         return "Expected hash " + sha1_hex("java") + ", got " + page_sha1;
       }},
      {"file-truncated",
       [&](Scenario& s, std::string&) {
         std::string url = s.object(std::string(100000, 'j'));
         url.insert(world_->base().size(), "/_truncate");
         s.publish(R"("bin/javaw.exe":)" + file_entry(url, sha1_hex(std::string(100000, 'j'))));
         return "error decoding response body for url (" + url + ")";
       }},
      {"file-longer-than-declared",
       [&](Scenario& s, std::string&) {
         std::string body(100000, 'j');
         std::string url = s.object(body);
         // A declared size one byte short of the body makes the body limit reject the fetch as a
         // decoding error.
         s.publish(R"("bin/javaw.exe":)" + file_entry(url, sha1_hex(body), true, body.size() - 1));
         return "error decoding response body for url (" + url + ")";
       }},
      {"file-gzip-bomb",
       [&](Scenario& s, std::string&) {
         std::string url = world_->base() + "/_gzipbomb/4096";
         // The declared size of 1000 caps the decoded body, so the decompressed data is refused
         // before any digest.
         s.publish(R"("bin/javaw.exe":)" + file_entry(url, sha1_hex("java"), true, 1000));
         return "error decoding response body for url (" + url + ")";
       }},
      {"no-raw",
       [&](Scenario& s, std::string&) {
         // Only an lzma download is listed, and write_entry_file accepts raw alone.
         s.publish(
             R"("bin/javaw.exe":{"type":"file","executable":true,"downloads":{"lzma":{"sha1":"00","url":"x"}}})");
         return "Couldn't find a way to download file " + runtime_ + "\\bin/javaw.exe";
       }},
  };
  for (const Case& c : cases) {
    FakeOs os(OsKind::windows);
    os.add_dir(work_);
    Scenario s = scenario("fail-" + c.name);
    std::string base = s.meta_base();
    std::string expected = c.arrange(s, base);
    Result<std::string> result = download_java(os, work_, source(base));
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().message(), expected) << c.name;
    // No case leaves anything in the work directory, including the directory entries that precede
    // a failing file.
    EXPECT_TRUE(os.entries_under(work_).empty()) << c.name;
  }
}

TEST_F(DownloadJava, RefusesEntryNamesThatLeaveTheRuntimeBeforeFetchingAnything) {
  // Each name escapes the runtime directory: through parent steps, a drive, a UNC share or a root.
  // The valid bin and bin/javaw.exe entries must not be created either.
  for (std::string name :
       {"../evil.dll", "bin/../../evil.dll", "bin\\..\\..\\evil.dll", "C:\\evil.dll", "C:evil.dll",
        "\\\\server\\share\\evil.dll", "/etc/evil", "\\evil.dll"}) {
    FakeOs os(OsKind::windows);
    os.add_dir(work_);
    Scenario s = scenario("traversal");
    std::string escaped;
    // Doubles each backslash so the name is a valid JSON string.
    for (char c : name) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The bad entry's download would fail loudly if it were fetched.
    s.publish(R"("bin":{"type":"directory"},"bin/javaw.exe":)" +
              file_entry(s.object("java"), sha1_hex("java")) + ",\"" + escaped +
              "\":" + file_entry(world_->base() + "/_drop/evil", sha1_hex("evil")));
    Result<std::string> result = download_java(os, work_, source(s.meta_base()));
    ASSERT_FALSE(result) << name;
    // The message is expected to contain the name with each backslash doubled, the same text as
    // the JSON-escaped form.
    EXPECT_NE(result.error().message().find("Refusing manifest entry \"" + escaped + "\""),
              std::string::npos)
        << result.error().message();
    EXPECT_TRUE(os.entries_under(work_).empty()) << name;
  }
}

// The real file system of this build: POSIX gets bin/java with its
// executable flag, Windows bin\javaw.exe.
TEST_F(DownloadJava, WritesARealRuntimeDirectory) {
  std::unique_ptr<Os> os = make_system_os();
  Result<std::string> temp = os->temp_dir();
  ASSERT_TRUE(temp);
  // A random suffix keeps concurrent or repeated runs apart; the directory is removed at the end.
  std::string work = os->join(*temp, "velmora-download-test-" + std::to_string(os->random_u32()));
  ASSERT_TRUE(os->create_dir_all(work));

  Scenario s = scenario("real");
  std::string java = "#!/bin/sh\necho java\n";
  std::string name = os->kind() == OsKind::windows ? "bin/javaw.exe" : "bin/java";
  // The file is listed before its bin directory entry. This still works because write_entry_file
  // creates the parent itself.
  s.publish("\"" + name + "\":" + file_entry(s.object(java), sha1_hex(java), true) +
                ",\"bin\":{\"type\":\"directory\"}",
            os->kind() == OsKind::windows ? "windows-x64" : "linux");
  Result<std::string> result = download_java(*os, work, source(s.meta_base(), os->kind()));
  ASSERT_TRUE(result) << result.error().message();
  std::string runtime = os->join(work, "java-runtime-delta");
  EXPECT_EQ(*result, os->join(os->join(runtime, "bin"),
                              os->kind() == OsKind::windows ? "javaw.exe" : "java"));
  Result<FileInfo> info = os->file_info(*result);
  ASSERT_TRUE(info) << info.error().message();
  EXPECT_FALSE(info->is_directory);
  // Runs only where the flag matters; the child prints what the script says.
  if (os->kind() == OsKind::posix) {
    Result<std::uint32_t> code = os->run_and_wait(*result, {});
    ASSERT_TRUE(code) << code.error().message();
    EXPECT_EQ(*code, 0u);
  }
  EXPECT_TRUE(os->remove_dir_all(work));
}

}  // namespace
}  // namespace velmora
