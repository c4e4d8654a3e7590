// The real operating-system layer of this build: runs natively and, built
// with mingw-w64, under Wine.
#include "os/os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/random_name.h"
#include "fake_os.h"
#include "os/system_os.h"

namespace velmora {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Converting through std::u8string makes the path bytes be read as UTF-8 on every platform,
// including on Windows for names outside ASCII.
std::string read_file(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh directory under the temporary directory.
class SystemOsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto temp = os->temp_dir();
    ASSERT_TRUE(temp) << temp.error().message();
    // The random eight-character suffix keeps concurrent or leftover test runs from sharing a
    // directory.
    dir = os->join(*temp, "velmora-os-test-" + random_name(8, [this] { return os->random_u32(); }));
    ASSERT_TRUE(os->create_dir(dir));
  }
  // The cleanup result is ignored, and a test's own failures are reported without it.
  void TearDown() override { (void)os->remove_dir_all(dir); }

  std::string path(std::string_view name) const { return os->join(dir, name); }

  std::unique_ptr<Os> os = make_system_os();
  std::string dir;
};

TEST_F(SystemOsTest, TempDirIsAnExistingAbsoluteDirectory) {
  auto temp = os->temp_dir();
  ASSERT_TRUE(temp);
  EXPECT_TRUE(std::filesystem::path(std::u8string(temp->begin(), temp->end())).is_absolute())
      << *temp;
  auto info = os->file_info(*temp);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->is_directory);
}

TEST_F(SystemOsTest, SingleLevelCreateTellsExistingApartFromFailure) {
  EXPECT_EQ(*os->create_dir(path("a")), DirCreation::created);
  EXPECT_EQ(*os->create_dir(path("a")), DirCreation::already_exists);
  ASSERT_TRUE(os->write_file(path("file"), "x"));
  // A plain file at the path still reports already_exists, not an error.
  EXPECT_EQ(*os->create_dir(path("file")), DirCreation::already_exists);
  auto missing_parent = os->create_dir(os->join(path("no"), "child"));
  ASSERT_FALSE(missing_parent);
  EXPECT_THAT(missing_parent.error().message(), HasSubstr(" (os error "));
}

TEST_F(SystemOsTest, CreateDirAllMakesAncestorsAndAcceptsExisting) {
  // The middle level contains a space, to check names that need no special handling.
  const std::string deep = os->join(os->join(path("x"), "y z"), "w");
  ASSERT_TRUE(os->create_dir_all(deep));
  ASSERT_TRUE(os->create_dir_all(deep));
  EXPECT_TRUE(os->file_info(deep)->is_directory);
  ASSERT_TRUE(os->write_file(path("plain"), "x"));
  // Creating below a plain file must fail, and so must asking for a directory where a file already
  // stands.
  EXPECT_FALSE(os->create_dir_all(os->join(path("plain"), "sub")));
  EXPECT_FALSE(os->create_dir_all(path("plain")));
}

// create_dir_all is written once over create_dir, so the fake runs it too.
TEST(CreateDirAll, MakesMissingLevelsAndStopsAtTheFirstFailure) {
  FakeOs fake(OsKind::posix);
  // Only the create of /tmp/a/b is made to fail, so /tmp/a must already exist when the call stops.
  fake.failing_creates.insert("/tmp/a/b");
  auto failed = fake.create_dir_all("/tmp/a/b/c");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Access is denied. (os error 5)");
  EXPECT_TRUE(fake.exists("/tmp/a"));
  EXPECT_FALSE(fake.exists("/tmp/a/b/c"));
  fake.failing_creates.clear();
  ASSERT_TRUE(fake.create_dir_all("/tmp/a/b/c"));
  EXPECT_TRUE(fake.exists("/tmp/a/b/c"));
  fake.add_file("/tmp/f");
  // Unlike create_dir, create_dir_all reports a plain file in the way as an error naming the path.
  EXPECT_EQ(fake.create_dir_all("/tmp/f").error().message(), "not a directory at path /tmp/f");
}

TEST_F(SystemOsTest, WriteFileCreatesAndTruncates) {
  const std::string file = path("data.bin");
  // 70000 bytes forces many write calls' worth of data. The i*7 pattern, truncated to char, cycles
  // through every byte value, including zeros.
  std::string bytes(70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(os->write_file(file, bytes));
  EXPECT_EQ(read_file(file), bytes);
  // The new content is shorter than the old, so any old bytes left after it would show that
  // truncation failed.
  ASSERT_TRUE(os->write_file(file, "short"));
  EXPECT_EQ(read_file(file), "short");
  EXPECT_FALSE(os->file_info(file)->is_directory);
  EXPECT_TRUE(os->set_executable(file));
}

TEST_F(SystemOsTest, WriteFileIntoAMissingDirectoryFailsWithTheSystemText) {
  auto written = os->write_file(os->join(path("missing"), "f"), "x");
  ASSERT_FALSE(written);
  EXPECT_THAT(written.error().message(), HasSubstr(" (os error "));
}

TEST_F(SystemOsTest, AFileOpenForWritingCanBeReadAndDeletedMeanwhile) {
  const std::string file = path("velmora.log");
  auto open = os->open_for_write(file);
  ASSERT_TRUE(open);
  ASSERT_TRUE((*open)->write_all("line 1\n"));
  // The file can be read, and then deleted, while it is still open for writing.
  EXPECT_EQ(read_file(file), "line 1\n");  // unbuffered: visible at once
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(
      std::filesystem::path(std::u8string(file.begin(), file.end())), error))
      << error.message();
}

TEST_F(SystemOsTest, RemoveDirAllRemovesATree) {
  ASSERT_TRUE(os->create_dir_all(os->join(path("t"), "u")));
  ASSERT_TRUE(os->write_file(os->join(os->join(path("t"), "u"), "f"), "x"));
  ASSERT_TRUE(os->write_file(os->join(path("t"), "g"), "y"));
  ASSERT_TRUE(os->remove_dir_all(path("t")));
  EXPECT_FALSE(os->file_info(path("t")));
  // Removing a tree that no longer exists is an error.
  EXPECT_FALSE(os->remove_dir_all(path("t")));
}

TEST_F(SystemOsTest, EnvironmentVariables) {
  const EnvVar missing = os->env_var("VELMORA_SURELY_NOT_SET");
  EXPECT_EQ(missing.state, EnvVar::State::not_found);
  EXPECT_EQ(missing.problem(), "environment variable not found");
  const EnvVar path_var = os->env_var("PATH");
  EXPECT_TRUE(path_var.is_set());
}

TEST_F(SystemOsTest, ChildExitCodesAreReturned) {
  std::vector<std::uint32_t> codes{0, 1, 3, 255};
  // On Windows an exit code can use all 32 bits; POSIX exit codes only reach 255.
  if (os->kind() == OsKind::windows) codes.push_back(0xC0000005u);
  for (const std::uint32_t code : codes) {
    auto status = os->run_and_wait(VELMORA_TEST_CHILD, {"exit", std::to_string(code)});
    ASSERT_TRUE(status) << status.error().message();
    EXPECT_EQ(*status, code);
  }
}

TEST_F(SystemOsTest, ArgumentsArriveUnchanged) {
  // Covers spaces, tabs, an empty argument, quotes, backslashes in every position, an option-like
  // word and non-ASCII UTF-8. The child writes each argument it receives on its own line.
  const std::vector<std::string> args{
      "plain",         "with space",      "tab\there",       "",     "quote\"inside",
      "back\\slash\\", "trailing back\\", "\\\\\"mixed\\\"", "-jar", "unicod\xC3\xA9 \xE2\x9C\x93"};
  std::vector<std::string> call{"args", path("args.txt")};
  call.insert(call.end(), args.begin(), args.end());
  auto status = os->run_and_wait(VELMORA_TEST_CHILD, call);
  ASSERT_TRUE(status) << status.error().message();
  ASSERT_EQ(*status, 0u);
  std::string expected;
  for (const auto& arg : args) expected += arg + "\n";
  EXPECT_EQ(read_file(path("args.txt")), expected);
}

TEST_F(SystemOsTest, ChildInheritsEnvironmentAndCurrentDirectory) {
  ASSERT_TRUE(os->run_and_wait(VELMORA_TEST_CHILD, {"env", "PATH", path("env.txt")}));
  // The child writes the variable's value without a newline, so the file must equal the value
  // exactly.
  EXPECT_EQ(read_file(path("env.txt")), os->env_var("PATH").text);
  ASSERT_TRUE(os->run_and_wait(VELMORA_TEST_CHILD, {"cwd", path("cwd.txt")}));
  EXPECT_EQ(read_file(path("cwd.txt")), std::string(reinterpret_cast<const char*>(
                                            std::filesystem::current_path().u8string().c_str())));
}

#ifndef _WIN32
// The stand-in ignores SIGPIPE for itself; its children start with the default.
TEST_F(SystemOsTest, ChildrenStartWithTheDefaultSigpipeAction) {
  // The previous handler is restored right after the child ends, before any assertion can stop the
  // test.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  auto status = os->run_and_wait(VELMORA_TEST_CHILD, {"sigpipe", path("sigpipe.txt")});
  std::signal(SIGPIPE, previous);
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ(read_file(path("sigpipe.txt")), "default");
}
#endif

TEST_F(SystemOsTest, AProgramThatCannotStartIsAnError) {
  // A program given with a path is never searched for; a bare name is searched for and not found.
  // Both must report code 2.
  auto missing = os->run_and_wait(path("no-such-program"), {});
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().message(), EndsWith(" (os error 2)"));
  auto bare = os->run_and_wait("velmora-no-such-program-anywhere", {});
  ASSERT_FALSE(bare);
  EXPECT_THAT(bare.error().message(), EndsWith(" (os error 2)"));
}

TEST_F(SystemOsTest, JoinFollowsThePlatformRule) {
  const char sep = os->separator();
  EXPECT_EQ(os->join("a", "b"), std::string("a") + sep + "b");
  EXPECT_EQ(os->join(std::string("a") + sep, "b"), std::string("a") + sep + "b");
  // A forward slash already ends the first part on both platforms, so no second separator is
  // added.
  EXPECT_EQ(os->join("a/", "b"), "a/b");
  if (os->kind() == OsKind::windows) {
    EXPECT_EQ(os->join("C:\\x", "y"), "C:\\x\\y");
  } else {
    // On POSIX a backslash is an ordinary character, so the separator is still added after it.
    EXPECT_EQ(os->join("a\\", "b"), "a\\/b");
  }
}

}  // namespace
}  // namespace velmora
