#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/path.h"

namespace velmora {

// What a file-information query found.
struct FileInfo {
  bool is_directory = false;
};

// Outcome of a single-level directory creation that did not fail.
enum class DirCreation { created, already_exists };

// An environment variable as the core sees it: set (valid Unicode), unset, or
// set to something that is not valid Unicode.
struct EnvVar {
  enum class State { set, not_found, not_unicode };
  State state = State::not_found;
  // set: the value; not_unicode: the raw value in quoted form (for messages).
  std::string text;

  bool is_set() const { return state == State::set; }
  // Whether the variable exists at all, whatever its content.
  bool present() const { return state != State::not_found; }
  // "environment variable not found" / "environment variable was not valid unicode: ...".
  std::string problem() const;
};

// A registry string read under HKEY_CURRENT_USER: the value, or the step that
// failed with the system error text ("<message> (0x8007XXXX)").
struct RegistryString {
  enum class Failure { none, open_key, read_value };
  Failure failure = Failure::none;
  std::string value;       // when failure == none
  std::string error_text;  // otherwise
};

// Local wall-clock time, for log lines.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// A file opened for writing: created when missing, truncated when present,
// shared for reading, writing and deletion, written without user-space buffering.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes every byte, resuming interrupted and partial writes. A write that
  // makes no progress fails with "failed to write whole buffer".
  virtual Status write_all(std::string_view bytes) = 0;
};

// The one operating-system interface of the bootstrap. The portable core calls
// nothing else; os_win32.cc and os_posix.cc are the real implementations and
// tests use a fake. Paths and texts are UTF-8; the Windows layer converts.
// Operating-system failures come back as Error::os(system text, code).
class Os {
 public:
  virtual ~Os() = default;

  virtual OsKind kind() const = 0;

  // --- Paths and files ---------------------------------------------------
  // The current user's temporary directory, made absolute.
  virtual Result<std::string> temp_dir() = 0;
  // Single-level create: the parent must exist.
  virtual Result<DirCreation> create_dir(std::string_view path) = 0;
  // Removes the directory and everything in it.
  virtual Status remove_dir_all(std::string_view path) = 0;
  // File information, following links.
  virtual Result<FileInfo> file_info(std::string_view path) = 0;
  virtual Result<std::unique_ptr<OutputFile>> open_for_write(std::string_view path) = 0;
  // Marks a file executable for its owner, group and others; nothing on Windows.
  virtual Status set_executable(std::string_view path) = 0;

  // --- Environment and registry -------------------------------------------
  virtual EnvVar env_var(std::string_view name) = 0;
  virtual RegistryString read_user_registry_string(std::string_view key_path,
                                                   std::string_view value_name) = 0;

  // --- Processes -----------------------------------------------------------
  // Starts `program` with `args` (inherited environment, current directory and
  // standard handles), waits without a time limit and returns the exit code.
  // A bare program name is searched for on the system's program path.
  virtual Result<std::uint32_t> run_and_wait(std::string_view program,
                                             const std::vector<std::string>& args) = 0;
  // The form of an existing file's path to put on a Java command line. Java
  // on Windows reads its command line in the ANSI code page, so a path with
  // characters outside it becomes its short form where the system keeps one
  // (os/ansi_command_line.h); elsewhere, and otherwise, the path itself.
  virtual std::string path_for_java_command_line(std::string_view path) = 0;

  // --- Console, user, clock, randomness ---------------------------------
  // Writes ignore failures: a graphical program usually has no console.
  virtual void write_stdout(std::string_view text) = 0;
  virtual void write_stderr(std::string_view text) = 0;
  virtual bool stdout_is_terminal() = 0;
  // Makes standard output render ANSI colour sequences, once colours are
  // decided on. A Windows console shows them as text unless its virtual
  // terminal processing is switched on; files and pipes need nothing.
  // False when standard output cannot render them.
  virtual bool enable_terminal_colours() = 0;
  // The failure box: no owner, OK button, warning icon. POSIX prints the text
  // on standard error.
  virtual void show_warning_box(std::string_view text, std::string_view caption) = 0;
  virtual LocalTime local_time() = 0;
  virtual void sleep_ms(std::uint32_t ms) = 0;
  virtual std::uint32_t random_u32() = 0;

  // --- Helpers built on the above ------------------------------------------
  // Path text by this system's rules (base/path.h); nothing is checked on disk.
  bool is_separator(char c) const { return is_path_separator(kind(), c); }
  char separator() const { return path_separator(kind()); }
  std::string join(std::string_view left, std::string_view component) const {
    return join_path(kind(), left, component);
  }
  std::string join(std::string_view left,
                   std::initializer_list<std::string_view> components) const {
    return join_path(kind(), left, components);
  }
  std::string_view last_component(std::string_view path) const {
    return velmora::last_component(kind(), path);
  }
  std::string_view parent(std::string_view path) const { return parent_path(kind(), path); }
  // Creates the directory and every missing ancestor with create_dir; an
  // existing directory is fine.
  Status create_dir_all(std::string_view path);
  // Creates (truncating) the file and writes all of `bytes` to it.
  Status write_file(std::string_view path, std::string_view bytes);
};

}  // namespace velmora
