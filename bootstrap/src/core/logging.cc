#include "core/logging.h"

#include <mutex>

#include "core/log_format.h"

namespace velmora {
namespace {

// Console lines on standard output, full lines in the log file.
class ConsoleAndFileSink final : public LogSink {
 public:
  ConsoleAndFileSink(Os& os, std::unique_ptr<OutputFile> file, bool colours)
      : os_(os), file_(std::move(file)), colours_(colours) {}

  void write(LogLevel level, std::string_view text, SourceLocation where) override {
    os_.write_stdout(format_console_line(os_.local_time(), level, text, where, colours_));
    if (!file_) return;
    // The clock is read again: the file line may show a later second.
    const std::string line = format_file_line(os_.local_time(), level, text, where);
    std::lock_guard lock(file_mutex_);
    (void)file_->write_all(line);  // a lost line is not worth failing for
  }

 private:
  Os& os_;
  std::unique_ptr<OutputFile> file_;
  bool colours_;
  std::mutex file_mutex_;
};

// Decided once, by the environment and the kind of standard output. A console
// that cannot be made to render the sequences (a Windows console older than
// virtual terminal processing) gets plain lines rather than escape garbage.
bool colours_for(Os& os) {
  const bool wanted = colours_wanted(os.env_var("CLICOLOR_FORCE"), os.env_var("NO_COLOR"),
                                     os.env_var("CLICOLOR"), os.stdout_is_terminal());
  return wanted && os.enable_terminal_colours();
}

// Opens the log file; on failure the reason after "IO error: ".
Result<std::unique_ptr<OutputFile>> open_log_file(Os& os, std::string_view path) {
  const std::string parent(os.parent(path));
  if (!parent.empty()) {
    if (auto made = os.create_dir_all(parent); !made) {
      return Error("IO error: " + made.error().message());
    }
  }
  auto file = os.open_for_write(path);
  if (!file) return Error("IO error: " + file.error().message());
  return file;
}

}  // namespace

bool init_logging(Os& os, const std::optional<std::string>& log_file_path) {
  std::unique_ptr<OutputFile> file;
  std::optional<Error> failure;
  if (log_file_path) {
    auto opened = open_log_file(os, *log_file_path);
    if (opened) {
      file = std::move(*opened);
    } else {
      failure = opened.error();
    }
  }
  if (!failure) {
    auto sink = std::make_unique<ConsoleAndFileSink>(os, std::move(file), colours_for(os));
    if (!install_log_sink(std::move(sink))) failure = Error("Failed to set logger");
  }
  if (!failure) return true;
  os.write_stderr("Couldn't initialise logger: " + failure->message() + "\n");
  return false;
}

}  // namespace velmora
