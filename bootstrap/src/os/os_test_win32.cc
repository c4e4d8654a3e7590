// Windows-only behaviour of the system layer, run under Wine.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "os/system_os.h"
#include "os/text_win32.h"

namespace velmora {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// Process id plus tick count keeps names from clashing between concurrent runs and between tests
// within one run.
std::wstring unique_suffix() {
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
}

// A scratch key under HKEY_CURRENT_USER, deleted afterwards.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own key below one shared parent; TearDown deletes it with everything
    // under it.
    key_path = L"Software\\VelmoraTests\\" + unique_suffix();
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, key_path.c_str());
  }
  // A failing registry write stops only the current test function.
  void set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  // The stored size includes the terminating null character.
  void set_text(const wchar_t* name, DWORD type, std::wstring text) {
    set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  RegistryString read(std::string_view value) {
    return os->read_user_registry_string(to_utf8_lossy(key_path), value);
  }

  std::unique_ptr<Os> os = make_system_os();
  std::wstring key_path;
  HKEY key = nullptr;
};

TEST_F(RegistryTest, StringsAreReadLiterally) {
  set_text(L"sz", REG_SZ, L"C:\\Games\\Minecraft Launcher\\");
  set_text(L"expand", REG_EXPAND_SZ, L"%ProgramFiles%\\Launcher");
  // Three null characters follow the text, and all of them must be trimmed on reading.
  const std::wstring padded(L"abc\0\0\0", 6);
  set(L"padded", REG_SZ, padded.data(), static_cast<DWORD>(padded.size() * sizeof(wchar_t)));
  EXPECT_EQ(read("sz").value, "C:\\Games\\Minecraft Launcher\\");
  // REG_EXPAND_SZ values are returned with their variable references left unexpanded.
  EXPECT_EQ(read("expand").value, "%ProgramFiles%\\Launcher");
  EXPECT_EQ(read("padded").value, "abc");
  EXPECT_EQ(read("sz").failure, RegistryString::Failure::none);
}

TEST_F(RegistryTest, FailuresCarryTheResultCode) {
  const DWORD number = 42;
  set(L"dword", REG_DWORD, &number, sizeof number);
  // 0xD800 is a lone high surrogate, which is not valid UTF-16, so the value cannot become UTF-8.
  const wchar_t lone[] = {0xD800, L'a', 0};
  set(L"lone", REG_SZ, lone, sizeof lone);
  struct Case {
    std::string value;
    std::string code;
  };
  // A value of the wrong type, text that cannot be converted, and a missing value all fail at the
  // read step, each with its own code at the end of the text.
  for (const Case& c : {Case{"dword", "(0x8007000D)"}, Case{"lone", "(0x80070459)"},
                        Case{"missing", "(0x80070002)"}}) {
    const RegistryString got = read(c.value);
    EXPECT_EQ(got.failure, RegistryString::Failure::read_value) << c.value;
    EXPECT_THAT(got.error_text, EndsWith(c.code)) << c.value;
  }
  const RegistryString no_key =
      os->read_user_registry_string("Software\\VelmoraTests\\no such key", "InstallLocation");
  EXPECT_EQ(no_key.failure, RegistryString::Failure::open_key);
  // An open failure carries the system message followed by the code in hexadecimal.
  EXPECT_EQ(no_key.error_text, system_message(ERROR_FILE_NOT_FOUND) + " (0x80070002)");
}

TEST(ResultCodeText, UsesTheSystemTablesAndTheCodeForm) {
  EXPECT_EQ(result_code_text(ERROR_ACCESS_DENIED),
            system_message(ERROR_ACCESS_DENIED) + " (0x80070005)");
  EXPECT_THAT(result_code_text(static_cast<std::int32_t>(0x8007000D)), EndsWith(" (0x8007000D)"));
  // Bit 28 selects ntdll's table; with or without a text the code reads the same.
  const std::string nt = result_code_text(static_cast<std::int32_t>(0xD0000022));
  EXPECT_TRUE(nt == "0xD0000022" || nt.ends_with(" (0xD0000022)")) << nt;
  // A code no table knows is shown alone.
  EXPECT_EQ(result_code_text(static_cast<std::int32_t>(0xA0C0FFEE)), "0xA0C0FFEE");
}

TEST(WindowsEnvironment, TextThatIsNotUnicodeIsToldApart) {
  // 0xDC00 is a lone low surrogate, so the variable cannot be converted to UTF-8.
  const wchar_t lone[] = {L'x', 0xDC00, 0};
  SetEnvironmentVariableW(L"VELMORA_TEST_LONE", lone);
  const EnvVar value = make_system_os()->env_var("VELMORA_TEST_LONE");
  // The variable is removed before the checks, so a failing expectation does not leave it set.
  SetEnvironmentVariableW(L"VELMORA_TEST_LONE", nullptr);
  EXPECT_EQ(value.state, EnvVar::State::not_unicode);
  EXPECT_EQ(value.problem(), "environment variable was not valid unicode: \"x\\u{dc00}\"");
}

// The search for a bare program name: system directories and PATH only.
TEST(ProgramSearch, LeavesOutTheCurrentAndTheApplicationDirectory) {
  auto os = make_system_os();
  const std::wstring name = L"velmora-probe-" + unique_suffix() + L".exe";
  const std::string bare = to_utf8_lossy(name);
  const std::filesystem::path child(VELMORA_TEST_CHILD);
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / (L"velmora-search-" + unique_suffix());
  std::filesystem::create_directories(scratch);
  std::filesystem::copy_file(child, scratch / name);
  // The copies sit both in the directory that becomes current and beside the test program, the two
  // places the search must skip.
  std::filesystem::copy_file(child, child.parent_path() / name);  // beside the test program

  const std::filesystem::path previous_dir = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  auto not_found = os->run_and_wait(bare, {"exit", "7"});
  // The previous current directory is restored before any assertion can end the test.
  std::filesystem::current_path(previous_dir);
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error().message(), system_message(ERROR_FILE_NOT_FOUND) + " (os error 2)");

  const std::string old_path = os->env_var("PATH").text;
  // The scratch entry is wrapped in double quotes, so the PATH splitting must remove them.
  SetEnvironmentVariableW(L"PATH",
                          (L"\"" + scratch.wstring() + L"\";" + to_wide(old_path)).c_str());
  auto found = os->run_and_wait(bare, {"exit", "7"});
  SetEnvironmentVariableW(L"PATH", to_wide(old_path).c_str());
  // The copies and PATH are cleaned up before the assertions, so a failure leaves nothing behind.
  std::filesystem::remove(child.parent_path() / name);
  std::filesystem::remove_all(scratch);
  ASSERT_TRUE(found) << found.error().message();
  EXPECT_EQ(*found, 7u);
}

TEST(ProgramSearch, FindsSystemPrograms) {
  // cmd.exe is found in the system directory without relying on the current directory.
  auto status = make_system_os()->run_and_wait("cmd.exe", {"/c", "exit 3"});
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ(*status, 3u);
}

}  // namespace
}  // namespace velmora
