/*
 * Implements the operating-system interface for POSIX systems: files and directories, environment
 * variables, child processes, standard streams, the clock and random numbers. The helpers above
 * PosixOs (Fd, write_all_fd, remove_entry, SpawnAttributes) exist to serve its methods. Those
 * methods call the system directly and turn a failing errno into an Error that carries the
 * system's message and the numeric code. A PosixFile owns its descriptor through Fd and closes it
 * when destroyed. Each PosixOs builds one SpawnAttributes set and reuses it for every child that
 * run_and_wait starts.
 */
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <system_error>

#include "base/utf8.h"
#include "os/system_os.h"

// The process environment, passed unchanged to every spawned child so that children inherit this
// process's variables.
extern char** environ;

namespace velmora {
namespace {

// Builds an Error from an errno-style number, using the system category's text for that number as
// the message.
Error errno_error(int code) { return Error::os(std::system_category().message(code), code); }
// Must be called right after the failing call, before anything else can overwrite errno.
Error last_errno_error() { return errno_error(errno); }

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  // A negative descriptor means none was ever opened, so nothing is closed.
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copying is forbidden so that exactly one owner closes the descriptor.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Loops because write may accept only part of the buffer; each pass drops the bytes already
// written and sends the rest.
Status write_all_fd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return last_errno_error();
    }
    // A write that reports zero bytes would otherwise repeat forever.
    if (n == 0) return Error("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

// Writes go straight to the descriptor with no buffer of their own, so data is in the file as soon
// as write_all returns.
class PosixFile final : public OutputFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  Status write_all(std::string_view bytes) override { return write_all_fd(fd_.get(), bytes); }

 private:
  Fd fd_;
};

// nftw callback. A nonzero return stops the walk, and nftw hands that value back to its caller;
// here the value is the errno from remove.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  // remove deletes files and empty directories alike, so one callback serves every kind of entry.
  return ::remove(path) == 0 ? 0 : errno;
}

// Spawn settings: the child starts with the default action for SIGPIPE even
// when this process ignores it (an ignored signal stays ignored across exec).
class SpawnAttributes {
 public:
  // Without POSIX_SPAWN_SETSIGDEF the set passed to setsigdefault is ignored, so both calls are
  // needed.
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t& get() const { return attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

class PosixOs final : public Os {
 public:
  OsKind kind() const override { return OsKind::posix; }

  Result<std::string> temp_dir() override {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    if (dir.front() != '/') {
      char cwd[PATH_MAX];
      if (!::getcwd(cwd, sizeof cwd)) return last_errno_error();
      dir = join(cwd, dir);
    }
    return dir;
  }

  // Fails on a missing parent; create_dir_all builds ancestors one level at a time by calling
  // this.
  Result<DirCreation> create_dir(std::string_view path) override {
    // Private to the user: the run's directories hold the archives it executes.
    if (::mkdir(std::string(path).c_str(), 0700) == 0) return DirCreation::created;
    // EEXIST is also reported when the path is a plain file, so already_exists does not promise a
    // directory.
    if (errno == EEXIST) return DirCreation::already_exists;
    return last_errno_error();
  }

  // Calling this on a path that is already gone returns an error.
  Status remove_dir_all(std::string_view path) override {
    // FTW_DEPTH visits a directory's contents before the directory itself, so each directory is
    // empty by the time it is removed. FTW_PHYS removes symbolic links instead of following them.
    // The 16 is the most descriptors nftw may hold open at once.
    const int result = ::nftw(std::string(path).c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    if (result == 0) return Ok{};
    // A positive result is the errno that remove_entry returned; a negative one means nftw failed
    // by itself and set errno.
    return result > 0 ? errno_error(result) : last_errno_error();
  }

  // stat follows symbolic links, so a link to a directory is reported as a directory.
  Result<FileInfo> file_info(std::string_view path) override {
    struct stat info;
    if (::stat(std::string(path).c_str(), &info) != 0) return last_errno_error();
    return FileInfo{S_ISDIR(info.st_mode)};
  }

  // O_TRUNC empties an existing file, and O_CLOEXEC keeps the descriptor out of spawned children.
  // The 0666 mode is narrowed by the umask.
  Result<std::unique_ptr<OutputFile>> open_for_write(std::string_view path) override {
    const int fd =
        ::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return last_errno_error();
    return std::unique_ptr<OutputFile>(std::make_unique<PosixFile>(fd));
  }

  // Keeps every existing permission bit and adds execute for owner, group and others; for example,
  // 0644 becomes 0755.
  Status set_executable(std::string_view path) override {
    const std::string text(path);
    struct stat info;
    if (::stat(text.c_str(), &info) != 0) return last_errno_error();
    if (::chmod(text.c_str(), (info.st_mode & 07777) | 0111) != 0) return last_errno_error();
    return Ok{};
  }

  // Returns the text only when it is valid UTF-8; otherwise the quoted bytes are returned so the
  // problem can be shown.
  EnvVar env_var(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return {EnvVar::State::not_found, {}};
    if (!is_valid_utf8(value)) return {EnvVar::State::not_unicode, quote_bytes(value)};
    return {EnvVar::State::set, value};
  }

  // There is no registry on POSIX, so every call reports an open_key failure.
  RegistryString read_user_registry_string(std::string_view, std::string_view) override {
    return {RegistryString::Failure::open_key, {}, "there is no registry on this system"};
  }

  // Blocks until the child ends. Returns the child's exit code, or 128 plus the signal number when
  // a signal killed it.
  Result<std::uint32_t> run_and_wait(std::string_view program,
                                     const std::vector<std::string>& args) override {
    // argv points into these strings, so they must outlive the posix_spawnp call. The program text
    // itself becomes argv[0].
    std::vector<std::string> owned{std::string(program)};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // data() on a non-const std::string gives the char* that the argv array requires.
    for (auto& arg : owned) argv.push_back(arg.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH only for a name without a slash.
    const int spawned =
        ::posix_spawnp(&pid, argv[0], nullptr, &spawn_attributes_.get(), argv.data(), environ);
    // posix_spawnp returns its error number directly instead of setting errno. A program that
    // cannot be found or started is reported here.
    if (spawned != 0) return errno_error(spawned);
    int status = 0;
    // Retries when a signal interrupts the wait, so a signal arriving during the wait does not
    // lose the child's status.
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return last_errno_error();
    }
    // A normal exit gives 0 to 255. Example: a child killed by SIGKILL (9) is reported as 137.
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    // Killed by a signal: reported the way shells do.
    return static_cast<std::uint32_t>(128 + WTERMSIG(status));
  }

  // Write failures on the standard streams are dropped, since there is nowhere to report them.
  void write_stdout(std::string_view text) override { (void)write_all_fd(STDOUT_FILENO, text); }
  void write_stderr(std::string_view text) override { (void)write_all_fd(STDERR_FILENO, text); }
  // Arguments are handed over as bytes; every path arrives as it is.
  std::string path_for_java_command_line(std::string_view path) override {
    return std::string(path);
  }

  // Only a terminal counts; a pipe or file on stdout gives false.
  bool stdout_is_terminal() override { return ::isatty(STDOUT_FILENO) == 1; }
  bool enable_terminal_colours() override { return true; }  // terminals here take them as they are

  void show_warning_box(std::string_view text, std::string_view) override {
    write_stderr(std::string(text) + "\n");
  }

  // Converts the current time to local time. tm_year counts from 1900 and tm_mon from zero, hence
  // the adjustments below.
  LocalTime local_time() override {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
  }

  void sleep_ms(std::uint32_t ms) override {
    // Splits milliseconds into seconds and nanoseconds; for example, 1500 ms becomes 1 s plus
    // 500000000 ns.
    timespec left{static_cast<std::time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the unslept remainder back into left, so after an interruption only the
    // rest of the time is slept.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }

  // Each call draws a fresh value from std::random_device.
  std::uint32_t random_u32() override { return random_(); }

 private:
  std::random_device random_;
  // Built once with the object and shared by every run_and_wait call.
  SpawnAttributes spawn_attributes_;
};

}  // namespace

// Each platform file defines this same factory for its own Os implementation.
std::unique_ptr<Os> make_system_os() { return std::make_unique<PosixOs>(); }

}  // namespace velmora
