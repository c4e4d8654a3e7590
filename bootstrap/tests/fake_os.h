#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/os.h"

namespace velmora {

// An in-memory operating system for tests of the portable core: a file tree,
// environment, registry value, child processes answered by a handler, and
// captured console output and failure boxes. Failures are injected by path.
class FakeOs : public Os {
 public:
  struct Spawn {
    std::string program;
    std::vector<std::string> args;
  };
  using ProcessHandler =
      std::function<Result<std::uint32_t>(const std::string&, const std::vector<std::string>&)>;

  explicit FakeOs(OsKind kind = OsKind::windows);

  // --- set-up ---
  void add_dir(const std::string& path);  // with its ancestors
  void add_file(const std::string& path, std::string content = {});
  void set_env(const std::string& name, std::string value) {
    env[name] = {EnvVar::State::set, std::move(value)};
  }

  std::string temp_base;  // what temp_dir() answers
  std::map<std::string, EnvVar> env;
  RegistryString registry{RegistryString::Failure::open_key, {}, "not there (0x80070002)"};
  ProcessHandler on_spawn;                // default: exit code 0
  std::set<std::string> failing_creates;  // create_dir fails here (create_dir_all through it)
  std::set<std::string> failing_opens;    // open_for_write fails for paths ending so
  // What path_for_java_command_line answers for a path; any other path comes back as it is.
  std::map<std::string, std::string> java_paths;
  int failing_removals = 0;  // remove_dir_all fails this many times first
  bool terminal = false;
  bool colours_renderable = true;  // what enable_terminal_colours() answers
  LocalTime now{2026, 1, 31, 9, 5, 7};
  std::vector<std::uint32_t> random_values;  // cycled; empty: a counter

  // --- observations ---
  std::map<std::string, std::optional<std::string>> tree;  // nullopt: a directory
  std::vector<Spawn> spawns;
  std::string out, err;
  std::vector<std::string> boxes;   // "caption|text"
  std::vector<std::string> events;  // spawns, removals, pauses and boxes in order
  int colour_enables = 0;

  bool exists(const std::string& path) const { return tree.count(path) != 0; }
  // Paths under `dir` (not `dir` itself).
  std::vector<std::string> entries_under(const std::string& dir) const;

  // --- Os ---
  OsKind kind() const override { return kind_; }
  Result<std::string> temp_dir() override { return temp_base; }
  Result<DirCreation> create_dir(std::string_view path) override;
  Status remove_dir_all(std::string_view path) override;
  Result<FileInfo> file_info(std::string_view path) override;
  Result<std::unique_ptr<OutputFile>> open_for_write(std::string_view path) override;
  Status set_executable(std::string_view path) override;
  EnvVar env_var(std::string_view name) override;
  RegistryString read_user_registry_string(std::string_view key_path,
                                           std::string_view value_name) override;
  Result<std::uint32_t> run_and_wait(std::string_view program,
                                     const std::vector<std::string>& args) override;
  std::string path_for_java_command_line(std::string_view path) override;
  void write_stdout(std::string_view text) override { out += text; }
  void write_stderr(std::string_view text) override { err += text; }
  bool stdout_is_terminal() override { return terminal; }
  bool enable_terminal_colours() override {
    ++colour_enables;
    return colours_renderable;
  }
  void show_warning_box(std::string_view text, std::string_view caption) override;
  LocalTime local_time() override { return now; }
  void sleep_ms(std::uint32_t ms) override { events.push_back("sleep " + std::to_string(ms)); }
  std::uint32_t random_u32() override;

  std::set<std::string> executables;
  std::string registry_key_read, registry_value_read;

 private:
  OsKind kind_;
  std::size_t random_index_ = 0;
};

}  // namespace velmora
