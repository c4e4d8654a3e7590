#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Most severe first; the names are those written in log lines.
enum class LogLevel { error, warn, info, debug, trace };

std::string_view level_name(LogLevel level);

// The statement that emitted a message: a repository-relative path with
// forward slashes (the build maps __FILE__ that way) and a line number.
struct SourceLocation {
  const char* file;
  int line;
};

// Receives every message once a logger is installed.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text, SourceLocation where) = 0;
};

// Emits one message to the installed sink; without one it is discarded.
// Never fails.
void log_message(LogLevel level, std::string_view text, SourceLocation where);

// Installs `sink` as the process-wide logger. Fails (returns false) when one
// is installed already.
bool install_log_sink(std::unique_ptr<LogSink> sink);
// Removes the process-wide logger, if any.
void uninstall_log_sink();
// Puts `sink` in place of the current logger (either may be null) and returns
// the one it replaced. For tests and scoped loggers.
std::unique_ptr<LogSink> exchange_log_sink(std::unique_ptr<LogSink> sink);

// For tests: replaces the process-wide logger while it lives, records every
// message and puts the previous logger back afterwards.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    std::string file;
    int line;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return *lines_; }
  // The texts only, in order.
  std::vector<std::string> texts() const;
  // "LEVEL text" per message, in order: compact for table-driven tests.
  std::vector<std::string> leveled() const;

 private:
  std::shared_ptr<std::vector<Line>> lines_;
  std::unique_ptr<LogSink> previous_;
};

}  // namespace velmora

#define VELMORA_LOG(level, text) \
  ::velmora::log_message((level), (text), ::velmora::SourceLocation{__FILE__, __LINE__})
#define LOG_ERROR(text) VELMORA_LOG(::velmora::LogLevel::error, text)
#define LOG_WARN(text) VELMORA_LOG(::velmora::LogLevel::warn, text)
#define LOG_INFO(text) VELMORA_LOG(::velmora::LogLevel::info, text)
#define LOG_DEBUG(text) VELMORA_LOG(::velmora::LogLevel::debug, text)
#define LOG_TRACE(text) VELMORA_LOG(::velmora::LogLevel::trace, text)
