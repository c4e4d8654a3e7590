/*
 * Implements FakeOs over a map from path to optional content, where nullopt marks a directory and
 * a string marks a file. Set-up calls build the tree with all ancestors, and each Os call reads or
 * edits that map. Spawns, removals, boxes and sleeps are logged in order in events, and injected
 * failures come from the public sets and counters. Written files are FakeFile objects that append
 * into their map entry by path on each write.
 */
#include "fake_os.h"

namespace velmora {
namespace {

Error not_found() { return Error::os("No such file or directory", 2); }

class FakeFile final : public OutputFile {
 public:
  FakeFile(FakeOs& os, std::string path) : os_(os), path_(std::move(path)) {}
  Status write_all(std::string_view bytes) override {
    // The path is looked up on every write rather than held, since the map may change between
    // writes.
    auto it = os_.tree.find(path_);
    // Like a real file deleted while open: the bytes go nowhere.
    if (it != os_.tree.end() && it->second) it->second->append(bytes);
    return Ok{};
  }

 private:
  FakeOs& os_;
  std::string path_;
};

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

FakeOs::FakeOs(OsKind kind) : kind_(kind) {
  temp_base = kind == OsKind::windows ? "C:\\Temp" : "/tmp";
  // Every fake starts with its temp base present as a directory.
  add_dir(temp_base);
}

void FakeOs::add_dir(const std::string& path) {
  // Recursion stops at an existing path, or at a root whose parent is empty or itself.
  if (path.empty() || exists(path)) return;
  const std::string up(parent(path));
  if (!up.empty() && up != path) add_dir(up);
  tree[path] = std::nullopt;
}

void FakeOs::add_file(const std::string& path, std::string content) {
  // Parents are made first; the file then replaces any entry at that path, even a directory.
  add_dir(std::string(parent(path)));
  tree[path] = std::move(content);
}

std::vector<std::string> FakeOs::entries_under(const std::string& dir) const {
  std::vector<std::string> found;
  // Only paths longer than this prefix count, which keeps dir itself out of the result.
  const std::string prefix = join(dir, "");
  for (const auto& [path, content] : tree) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
      found.push_back(path);
    }
  }
  return found;
}

Result<DirCreation> FakeOs::create_dir(std::string_view path) {
  const std::string text(path);
  // Injected failures are checked before existence, so a listed path fails even when present.
  if (failing_creates.count(text)) return Error::os("Access is denied.", 5);
  if (exists(text)) return DirCreation::already_exists;
  const std::string up(parent(text));
  // Unlike add_dir, this creates only one level; a missing parent gives error 2.
  if (!up.empty() && !exists(up)) return not_found();
  tree[text] = std::nullopt;
  return DirCreation::created;
}

Status FakeOs::remove_dir_all(std::string_view path) {
  const std::string text(path);
  if (!exists(text)) return not_found();
  // Each failing attempt uses up one count and is logged, so a retry loop sees that many failures
  // and then a success.
  if (failing_removals > 0) {
    --failing_removals;
    events.push_back("remove failed " + text);
    return Error::os(
        "The process cannot access the file because it is being used by another process.", 32);
  }
  for (const auto& entry : entries_under(text)) tree.erase(entry);
  tree.erase(text);
  events.push_back("remove " + text);
  return Ok{};
}

Result<FileInfo> FakeOs::file_info(std::string_view path) {
  auto it = tree.find(std::string(path));
  if (it == tree.end()) return not_found();
  // FileInfo gets true when the entry is a directory.
  return FileInfo{!it->second.has_value()};
}

Result<std::unique_ptr<OutputFile>> FakeOs::open_for_write(std::string_view path) {
  const std::string text(path);
  for (const auto& tail : failing_opens) {
    if (ends_with(text, tail)) return Error::os("There is not enough space on the disk.", 112);
  }
  auto it = tree.find(text);
  // Opening a directory for writing is refused, while an existing file is truncated to empty.
  if (it != tree.end() && !it->second) return Error::os("Access is denied.", 5);
  if (!exists(std::string(parent(text)))) return not_found();
  tree[text] = std::string();
  return std::unique_ptr<OutputFile>(std::make_unique<FakeFile>(*this, text));
}

Status FakeOs::set_executable(std::string_view path) {
  if (!exists(std::string(path))) return not_found();
  executables.insert(std::string(path));
  return Ok{};
}

EnvVar FakeOs::env_var(std::string_view name) {
  auto it = env.find(std::string(name));
  if (it == env.end()) return {};
  return it->second;
}

RegistryString FakeOs::read_user_registry_string(std::string_view key_path,
                                                 std::string_view value_name) {
  registry_key_read = key_path;
  registry_value_read = value_name;
  return registry;
}

Result<std::uint32_t> FakeOs::run_and_wait(std::string_view program,
                                           const std::vector<std::string>& args) {
  spawns.push_back({std::string(program), args});
  events.push_back("spawn " + std::string(program));
  if (!on_spawn) return std::uint32_t{0};
  return on_spawn(std::string(program), args);
}

std::string FakeOs::path_for_java_command_line(std::string_view path) {
  const auto found = java_paths.find(std::string(path));
  return found != java_paths.end() ? found->second : std::string(path);
}

void FakeOs::show_warning_box(std::string_view text, std::string_view caption) {
  boxes.push_back(std::string(caption) + "|" + std::string(text));
  events.push_back("box");
}

std::uint32_t FakeOs::random_u32() {
  // With no values set, this answers 0, 1, 2 and so on; with {7, 9} it answers 7, 9, 7, 9 and so
  // on.
  if (random_values.empty()) return static_cast<std::uint32_t>(random_index_++);
  return random_values[random_index_++ % random_values.size()];
}

}  // namespace velmora
