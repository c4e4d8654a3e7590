/*
 * Implements the operating-system interface for Windows on top of the wide-character Win32 API.
 * UTF-8 text from callers is turned into UTF-16 at each call, and results are turned back into
 * UTF-8. Failures become Errors carrying the system code. The free helpers handle the parts of
 * run_and_wait and remove_dir_all that need their own logic. find_program resolves the executable,
 * while environment_block and inheritable_std_handle prepare what CreateProcessW passes to the
 * child. Win32File owns the handle of a file opened for writing and closes it when destroyed.
 */
#include <windows.h>

#include <bcrypt.h>

#include <cstring>
#include <optional>
#include <vector>

#include "os/ansi_command_line.h"
#include "os/handle_win32.h"
#include "os/msys_pipe_name.h"
#include "os/system_os.h"
#include "os/text_win32.h"
#include "os/windows_command_line.h"

namespace velmora {
namespace {

class Win32File final : public OutputFile {
 public:
  explicit Win32File(Handle handle) : handle_(std::move(handle)) {}

  Status write_all(std::string_view bytes) override {
    while (!bytes.empty()) {
      // Writes at most 0x40000000 bytes per call so that each length fits in a DWORD; larger
      // buffers take several passes.
      const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr))
        return last_win32_error();
      // A write that reports zero bytes would otherwise repeat forever.
      if (written == 0) return Error("failed to write whole buffer");
      bytes.remove_prefix(written);
    }
    return Ok{};
  }

 private:
  Handle handle_;
};

// The Windows system directory or the Windows directory.
std::wstring system_dir(UINT (*query)(LPWSTR, UINT)) {
  // Too small a buffer makes the query return the size needed, including the terminator; on
  // success it returns the length without the terminator. Hence one retry after growing the
  // buffer, and the final resize that trims it.
  std::wstring dir(MAX_PATH, L'\0');
  UINT n = query(dir.data(), static_cast<UINT>(dir.size()));
  if (n > dir.size()) {
    dir.resize(n);
    n = query(dir.data(), static_cast<UINT>(dir.size()));
  }
  // A failed query returns 0, which leaves an empty string; find_program skips empty directories.
  dir.resize(n);
  return dir;
}

UINT windows_system_dir(LPWSTR buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }
UINT windows_dir(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }

bool is_regular_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring join_wide(std::wstring dir, std::wstring_view name) {
  // Adds a backslash only when the directory does not already end in a separator.
  if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
  dir += name;
  return dir;
}

std::optional<std::wstring> env_wide(const wchar_t* name) {
  // A successful call does not reset the last error, so the value is cleared first. That way a
  // zero size can tell a missing variable apart from an empty one.
  SetLastError(ERROR_SUCCESS);
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(n, L'\0');
  // The first call counted the terminator; this call returns the length without it, so the resize
  // drops the terminator.
  n = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(n);
  return value;
}

// The program search for a bare name: the Windows system directory, the
// Windows directory, then PATH. Neither the bootstrap's own directory (usually
// a downloads folder, where a planted program would otherwise run) nor the
// current directory is searched.
Result<std::wstring> find_program(std::string_view program) {
  std::wstring name = to_wide(program);
  // A name that contains a path is used as given, with no search.
  if (!is_bare_program_name(program)) return name;
  // .exe is added only when the name has no dot at all; for example, "java" becomes "java.exe" and
  // "cmd.exe" is unchanged.
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  std::vector<std::wstring> dirs{system_dir(windows_system_dir), system_dir(windows_dir)};
  if (auto path = env_wide(L"PATH")) {
    for (const auto& dir : split_windows_path_list(to_utf8_lossy(*path)))
      dirs.push_back(to_wide(dir));
  }
  // The first directory that holds a regular file of that name wins.
  for (const auto& dir : dirs) {
    if (dir.empty()) continue;
    std::wstring candidate = join_wide(dir, name);
    if (is_regular_file(candidate)) return candidate;
  }
  return win32_error(ERROR_FILE_NOT_FOUND);
}

// A copy of this process's environment as a Unicode block.
std::vector<wchar_t> environment_block() {
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  if (strings) {
    const wchar_t* end = strings;
    while (*end) end += wcslen(end) + 1;
    block.assign(static_cast<const wchar_t*>(strings), end);
    FreeEnvironmentStringsW(strings);
  }
  // With no variables at all the block still needs two null characters. Otherwise the copy, which
  // stops short of the final terminator, gets it back here.
  if (block.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// An inheritable duplicate of one of this process's standard handles, or none.
Handle inheritable_std_handle(DWORD which) {
  // A process with no standard handle passes none to the child.
  const HANDLE original = GetStdHandle(which);
  if (!original || original == INVALID_HANDLE_VALUE) return {};
  HANDLE copy = nullptr;
  // The child inherits only handles marked inheritable, so a duplicate is made with inheritance on
  // rather than changing the original.
  if (!DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return Handle(copy);
}

// Whether the text comes through the ANSI code page unchanged: no character
// replaced by the default one or by a look-alike ("best fit").
bool fits_ansi_code_page(std::string_view utf8) {
  // With a UTF-8 code page, every character passes through unchanged.
  if (GetACP() == CP_UTF8) return true;
  const std::wstring wide = to_wide(utf8);
  if (wide.empty()) return true;
  BOOL used_default = FALSE;
  // WC_NO_BEST_FIT_CHARS stops look-alike substitution, so any character that does not map sets
  // used_default. A conversion that fails outright also counts as not fitting.
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                          nullptr, 0, nullptr, &used_default);
  return n > 0 && !used_default;
}

// The short (8.3) form of an existing path, none when the system gives none.
std::optional<std::string> short_path(std::string_view utf8) {
  const std::wstring wide = to_wide(utf8);
  // The first call returns the size needed, including the terminator, or 0 when the system gives
  // no short form.
  std::wstring out(GetShortPathNameW(wide.c_str(), nullptr, 0), L'\0');
  if (out.empty()) return std::nullopt;
  const DWORD n = GetShortPathNameW(wide.c_str(), out.data(), static_cast<DWORD>(out.size()));
  // A result as large as the buffer means the name changed between the two calls.
  if (n == 0 || n >= out.size()) return std::nullopt;
  out.resize(n);
  return to_utf8_lossy(out);
}

Status remove_tree(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  // A missing directory fails here with an error; only ERROR_FILE_NOT_FOUND, a listing with no
  // entries, goes on to remove the directory.
  FindHandle search(FindFirstFileW(join_wide(dir, L"*").c_str(), &entry));
  if (!search.valid()) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) return win32_error(code);
  } else {
    // Holds the first failure. Removal continues past later entries so that as much as possible is
    // deleted.
    Status failure = Ok{};
    do {
      const std::wstring_view name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = join_wide(dir, name);
      const bool is_dir = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      // Links and junctions are removed, never followed.
      const bool is_link = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      // Read-only entries cannot be deleted, so the flag is cleared first.
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      }
      if (is_dir && !is_link) {
        if (auto removed = remove_tree(path); !removed && failure) failure = removed;
      } else if (is_dir) {
        // A directory link is removed as an empty directory, which leaves its target untouched.
        if (!RemoveDirectoryW(path.c_str()) && failure) failure = last_win32_error();
      } else if (!DeleteFileW(path.c_str()) && failure) {
        failure = last_win32_error();
      }
    } while (FindNextFileW(search.get(), &entry));
    // When any entry failed, the directory itself is not removed, and the first error is returned.
    if (!failure) return failure;
  }
  if (!RemoveDirectoryW(dir.c_str())) return last_win32_error();
  return Ok{};
}

class Win32Os final : public Os {
 public:
  OsKind kind() const override { return OsKind::windows; }

  Result<std::string> temp_dir() override {
    wchar_t buffer[MAX_PATH + 2];
    // MAX_PATH + 2 leaves room for the longest path the call returns, plus its trailing backslash
    // and terminator.
    const DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
    if (n == 0) return last_win32_error();
    std::wstring dir(buffer, n);
    wchar_t full[MAX_PATH + 2];
    const DWORD m = GetFullPathNameW(dir.c_str(), MAX_PATH + 2, full, nullptr);
    // Expands a short (8.3) or relative form into the full path; if that fails, the path from
    // GetTempPathW is kept.
    if (m > 0 && m < MAX_PATH + 2) dir.assign(full, m);
    return to_utf8_lossy(dir);
  }

  Result<DirCreation> create_dir(std::string_view path) override {
    if (CreateDirectoryW(to_wide(path).c_str(), nullptr)) return DirCreation::created;
    const DWORD code = GetLastError();
    // ERROR_FILE_EXISTS is also reported, so an existing file gives already_exists just as on
    // POSIX.
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
      return DirCreation::already_exists;
    return win32_error(code);
  }

  Status remove_dir_all(std::string_view path) override { return remove_tree(to_wide(path)); }

  Result<FileInfo> file_info(std::string_view path) override {
    // Opening the path follows links to their target.
    Handle file(CreateFileW(to_wide(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return last_win32_error();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return last_win32_error();
    return FileInfo{(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
  }

  Result<std::unique_ptr<OutputFile>> open_for_write(std::string_view path) override {
    // CREATE_ALWAYS truncates an existing file. The sharing flags let other code read or delete
    // the file while it is open.
    Handle file(CreateFileW(to_wide(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return last_win32_error();
    return std::unique_ptr<OutputFile>(std::make_unique<Win32File>(std::move(file)));
  }

  // Windows has no execute bit to set, so this succeeds without doing anything.
  Status set_executable(std::string_view) override { return Ok{}; }

  EnvVar env_var(std::string_view name) override {
    auto value = env_wide(to_wide(name).c_str());
    if (!value) return {EnvVar::State::not_found, {}};
    auto text = to_utf8_strict(*value);
    // Text that is not valid UTF-16 comes back quoted, escapes included, for the error message.
    if (!text) return {EnvVar::State::not_unicode, quote_wide(*value)};
    return {EnvVar::State::set, *text};
  }

  RegistryString read_user_registry_string(std::string_view key_path,
                                           std::string_view value_name) override {
    HKEY opened_key = nullptr;
    const LSTATUS opened =
        RegOpenKeyExW(HKEY_CURRENT_USER, to_wide(key_path).c_str(), 0, KEY_READ, &opened_key);
    if (opened != ERROR_SUCCESS) {
      return {RegistryString::Failure::open_key, {}, result_code_text(opened)};
    }
    const RegistryKey key(opened_key);
    // Every failure after the key is opened goes through here as a read_value failure.
    const auto failed = [](std::int32_t code) {
      return RegistryString{RegistryString::Failure::read_value, {}, result_code_text(code)};
    };
    const std::wstring name = to_wide(value_name);
    DWORD type = 0, size = 0;
    // The first query only asks for the type and the byte size.
    LSTATUS status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return failed(status);
    // The type is checked again after the second read because the value can change between the two
    // queries.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
      return failed(static_cast<std::int32_t>(0x8007000D));
    std::vector<BYTE> bytes(size, 0);
    status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, bytes.data(), &size);
    if (status != ERROR_SUCCESS) return failed(status);
    if (type != REG_SZ && type != REG_EXPAND_SZ)
      return failed(static_cast<std::int32_t>(0x8007000D));
    // The byte size is halved into UTF-16 units, and an odd last byte is dropped. Trailing nulls
    // are trimmed next, so padded values read cleanly.
    std::wstring text(size / 2, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    auto utf8 = to_utf8_strict(text);
    if (!utf8) return failed(static_cast<std::int32_t>(0x80070459));
    return {RegistryString::Failure::none, *utf8, {}};
  }

  Result<std::uint32_t> run_and_wait(std::string_view program,
                                     const std::vector<std::string>& args) override {
    auto resolved = find_program(program);
    if (!resolved) return resolved.error();
    // The command line is built from the program text the caller gave, while the resolved path
    // becomes the application name.
    std::wstring command_line = to_wide(windows_command_line(program, args));
    std::vector<wchar_t> environment = environment_block();
    // These duplicates must stay open until CreateProcessW has run; they close when the function
    // returns.
    Handle input = inheritable_std_handle(STD_INPUT_HANDLE);
    Handle output = inheritable_std_handle(STD_OUTPUT_HANDLE);
    Handle error = inheritable_std_handle(STD_ERROR_HANDLE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = error.get();
    PROCESS_INFORMATION info{};
    // The command line must be writable, hence data() on a local buffer. TRUE lets the child
    // inherit the duplicated handles. CREATE_UNICODE_ENVIRONMENT matches the wide block.
    if (!CreateProcessW(resolved->c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &info)) {
      return last_win32_error();
    }
    Handle process(info.hProcess);
    // The thread handle is kept only so that it gets closed.
    Handle thread(info.hThread);
    if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED) return last_win32_error();
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return last_win32_error();
    // The full 32-bit exit code is returned unchanged.
    return static_cast<std::uint32_t>(code);
  }

  std::string path_for_java_command_line(std::string_view path) override {
    // Hands path_for_ansi_command_line the two system checks it needs: whether the text fits the
    // ANSI code page, and how to get a short path.
    return path_for_ansi_command_line(path, fits_ansi_code_page, short_path);
  }

  void write_stdout(std::string_view text) override { write_to(STD_OUTPUT_HANDLE, text); }
  void write_stderr(std::string_view text) override { write_to(STD_ERROR_HANDLE, text); }

  bool stdout_is_terminal() override {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle.
    if (GetConsoleMode(out, &mode)) return true;
    if (GetFileType(out) != FILE_TYPE_PIPE) return false;
    // msys and cygwin terminals are pipes with telling names.
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t) * 2, 0);
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(out, FileNameInfo, name, static_cast<DWORD>(buffer.size()))) {
      return false;
    }
    // FileNameLength counts bytes, and the name has no terminator.
    const std::wstring_view pipe(name->FileName, name->FileNameLength / sizeof(wchar_t));
    return is_msys_pty_pipe_name(to_utf8_lossy(pipe));
  }

  bool enable_terminal_colours() override {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Files and pipes (msys and cygwin terminals among them) carry the
    // sequences to whoever renders them.
    if (!out || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return true;
    // Virtual-terminal processing is already on, so nothing needs to change.
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    // Left on after the run: a shell sets the modes it wants when it takes the
    // console back.
    return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }

  void show_warning_box(std::string_view text, std::string_view caption) override {
    MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(caption).c_str(), MB_OK | MB_ICONWARNING);
  }

  LocalTime local_time() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  }

  void sleep_ms(std::uint32_t ms) override { Sleep(ms); }

  // A null algorithm handle is allowed only together with BCRYPT_USE_SYSTEM_PREFERRED_RNG.
  std::uint32_t random_u32() override {
    std::uint32_t value = 0;
    BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return value;
  }

 private:
  // Consoles take UTF-16; files and pipes take the UTF-8 bytes.
  static void write_to(DWORD which, std::string_view text) {
    const HANDLE out = GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    // Console writes go in one WriteConsoleW call, and their errors are ignored.
    if (GetConsoleMode(out, &mode)) {
      const std::wstring wide = to_wide(text);
      DWORD written = 0;
      WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      return;
    }
    // Loops over partial writes; an error or a zero-byte write drops the rest silently.
    while (!text.empty()) {
      DWORD written = 0;
      if (!WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
          written == 0)
        return;
      text.remove_prefix(written);
    }
  }
};

}  // namespace

// Each platform file defines this same factory for its own Os implementation.
std::unique_ptr<Os> make_system_os() { return std::make_unique<Win32Os>(); }

}  // namespace velmora
