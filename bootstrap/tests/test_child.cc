// A small child program for the tests of process creation, run natively and,
// cross-compiled, under Wine (which cannot wait for Linux programs).
//
//   test_child exit CODE          ends with CODE (decimal or 0x...)
//   test_child args FILE ARG...   writes each ARG on its own line to FILE
//   test_child env NAME FILE      writes the variable's value to FILE
//   test_child cwd FILE           writes the current directory to FILE
//   test_child sigpipe FILE       POSIX: writes "ignored" or "default", the
//                                 action it started with for SIGPIPE
//   test_child sleep MS           ends after MS milliseconds
//   <copy named javaw.exe> -jar ARCHIVE
//       stands in for Java: reads its arguments as Java's launcher does (on
//       Windows from the command line in the ANSI code page, where a character
//       outside it arrives as "?"), ends with status 1 when the archive
//       cannot be opened, appends "<self>|<archive>" to $VELMORA_FAKE_JAVA_LOG,
//       copies the archive into $VELMORA_FAKE_JAVA_COPY_DIR, and ends with the
//       status written in "fake-java.cfg" beside it ("check=N" for checker
//       archives, "run=N" otherwise; 0 when missing). On Windows it also
//       appends the console mode of its standard output ("mode N", or "none"
//       when that is no console) to $VELMORA_FAKE_JAVA_CONSOLE_LOG, and with
//       "hold=MS" in its configuration it leaves a process behind that keeps
//       the installer archive open (not shared for deletion) for MS
//       milliseconds after it has ended itself.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}
std::filesystem::path own_path() {
  wchar_t buffer[MAX_PATH];
  GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return buffer;
}
[[noreturn]] void end_with(unsigned long code) { ExitProcess(static_cast<UINT>(code)); }
void sleep_ms(unsigned long ms) { Sleep(ms); }
// Java's launcher takes its arguments from the ANSI command line. Paths hold no
// quotes, so splitting at blanks outside quotes is all the parsing needed.
std::vector<std::string> ansi_arguments() {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, started = false;
  for (const char* p = GetCommandLineA(); *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      started = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (started) args.push_back(current);
      current.clear();
      started = false;
    } else {
      current += *p;
      started = true;
    }
  }
  if (started) args.push_back(current);
  for (auto& arg : args) {
    std::wstring wide(arg.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, arg.data(), static_cast<int>(arg.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    arg = utf8(wide.c_str());
  }
  return args;
}
std::string env(const char* name) {
  wchar_t wide_name[256];
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wide_name, 256);
  const wchar_t* value = _wgetenv(wide_name);
  return value ? utf8(value) : "";
}
#else
std::filesystem::path own_path() { return std::filesystem::read_symlink("/proc/self/exe"); }
[[noreturn]] void end_with(unsigned long code) { std::_Exit(static_cast<int>(code)); }
void sleep_ms(unsigned long ms) { usleep(static_cast<useconds_t>(ms) * 1000); }
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
#endif

std::filesystem::path as_path(const std::string& utf8_text) {
  return std::filesystem::path(std::u8string(utf8_text.begin(), utf8_text.end()));
}

void write_text(const std::string& file, const std::string& text) {
  std::ofstream out(as_path(file), std::ios::binary);
  out << text;
}

unsigned long configured_status(const std::string& key) {
  std::ifstream config(own_path().parent_path() / "fake-java.cfg");
  std::string word;
  while (config >> word) {
    if (word.rfind(key + "=", 0) == 0)
      return std::strtoul(word.c_str() + key.size() + 1, nullptr, 0);
  }
  return 0;
}

int fake_java(const std::vector<std::string>& args) {
  const std::string& archive = args.size() > 2 ? args[2] : std::string();
  if (std::error_code missing; !std::filesystem::is_regular_file(as_path(archive), missing)) {
    std::fprintf(stderr, "Error: Unable to access jarfile %s\n", archive.c_str());
    end_with(1);
  }
  if (const std::string log = env("VELMORA_FAKE_JAVA_LOG"); !log.empty()) {
    std::ofstream out(as_path(log), std::ios::binary | std::ios::app);
    const std::u8string self = own_path().u8string();
    out << std::string(self.begin(), self.end()) << "|" << archive << "\n";
  }
  if (const std::string dir = env("VELMORA_FAKE_JAVA_COPY_DIR"); !dir.empty()) {
    std::error_code ignored;
    std::filesystem::copy_file(as_path(archive), as_path(dir) / as_path(archive).filename(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
#ifdef _WIN32
  // The console is shared with the parent: its mode shows what the parent set.
  if (const std::string log = env("VELMORA_FAKE_JAVA_CONSOLE_LOG"); !log.empty()) {
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
    std::ofstream out(as_path(log), std::ios::binary | std::ios::app);
    out << (console ? "mode " + std::to_string(mode) : std::string("none")) << "\n";
  }
  // The holder inherits an open handle of the archive and keeps it until it ends, as
  // a Java process on its way out or a virus scanner would.
  if (const unsigned long hold = configured_status("hold");
      hold > 0 && !archive.ends_with("checker.jar")) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    std::wstring wide_archive(archive.size(), L'\0');
    wide_archive.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, archive.data(), static_cast<int>(archive.size()),
                            wide_archive.data(), static_cast<int>(wide_archive.size()))));
    CreateFileW(wide_archive.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                OPEN_EXISTING, 0, nullptr);
    std::wstring command = L"\"" + own_path().wstring() + L"\" sleep " + std::to_wstring(hold);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
#endif
  const bool checking =
      archive.size() >= 11 && archive.compare(archive.size() - 11, 11, "checker.jar") == 0;
  end_with(configured_status(checking ? "check" : "run"));
}

int run(const std::vector<std::string>& args) {
#ifdef _WIN32
  if (args.size() >= 2 && args[1] == "-jar") return fake_java(ansi_arguments());
#else
  if (args.size() >= 2 && args[1] == "-jar") return fake_java(args);
#endif
  const std::string mode = args.size() > 1 ? args[1] : "";
  if (mode == "exit" && args.size() == 3) end_with(std::strtoul(args[2].c_str(), nullptr, 0));
  if (mode == "args" && args.size() >= 3) {
    std::string text;
    for (std::size_t i = 3; i < args.size(); ++i) text += args[i] + "\n";
    write_text(args[2], text);
    return 0;
  }
  if (mode == "env" && args.size() == 4) {
    write_text(args[3], env(args[2].c_str()));
    return 0;
  }
  if (mode == "cwd" && args.size() == 3) {
    const std::u8string cwd = std::filesystem::current_path().u8string();
    write_text(args[2], std::string(cwd.begin(), cwd.end()));
    return 0;
  }
  if (mode == "sleep" && args.size() == 3) {
    sleep_ms(std::strtoul(args[2].c_str(), nullptr, 0));
    return 0;
  }
#ifndef _WIN32
  if (mode == "sigpipe" && args.size() == 3) {
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    write_text(args[2], action.sa_handler == SIG_IGN ? "ignored" : "default");
    return 0;
  }
#endif
  std::fprintf(stderr, "test_child: unknown use\n");
  return 64;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(utf8(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv, argv + argc)); }
#endif
