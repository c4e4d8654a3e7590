/*
 * Keeps one process-wide log sink behind a mutex: every message and every install, removal or
 * exchange takes the same lock, so a sink is never replaced while it writes. LogCapture swaps in a
 * sink that appends to a shared vector and swaps the previous sink back when destroyed, so
 * captures nest when they end in reverse order.
 */
#include "base/log.h"

#include <mutex>

namespace velmora {
namespace {

std::mutex g_sink_mutex;
std::unique_ptr<LogSink> g_sink;

}  // namespace

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::error: return "ERROR";
    case LogLevel::warn: return "WARN";
    case LogLevel::info: return "INFO";
    case LogLevel::debug: return "DEBUG";
    case LogLevel::trace: return "TRACE";
  }
  // Reached only for a value outside the enumerators, such as one made by a cast; such messages
  // are named INFO.
  return "INFO";
}

void log_message(LogLevel level, std::string_view text, SourceLocation where) {
  std::lock_guard lock(g_sink_mutex);
  if (g_sink) g_sink->write(level, text, where);
}

bool install_log_sink(std::unique_ptr<LogSink> sink) {
  std::lock_guard lock(g_sink_mutex);
  // Never replaces an existing sink; exchange_log_sink is the way to do that.
  if (g_sink) return false;
  g_sink = std::move(sink);
  return true;
}

void uninstall_log_sink() {
  std::lock_guard lock(g_sink_mutex);
  g_sink.reset();
}

std::unique_ptr<LogSink> exchange_log_sink(std::unique_ptr<LogSink> sink) {
  std::lock_guard lock(g_sink_mutex);
  std::swap(g_sink, sink);
  return sink;
}

namespace {

class CaptureSink final : public LogSink {
 public:
  // The vector is shared with the LogCapture, so its lines stay alive whichever of the two is
  // destroyed first.
  explicit CaptureSink(std::shared_ptr<std::vector<LogCapture::Line>> lines)
      : lines_(std::move(lines)) {}
  void write(LogLevel level, std::string_view text, SourceLocation where) override {
    lines_->push_back({level, std::string(text), where.file, where.line});
  }

 private:
  std::shared_ptr<std::vector<LogCapture::Line>> lines_;
};

}  // namespace

LogCapture::LogCapture() : lines_(std::make_shared<std::vector<Line>>()) {
  previous_ = exchange_log_sink(std::make_unique<CaptureSink>(lines_));
}

LogCapture::~LogCapture() { exchange_log_sink(std::move(previous_)); }

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (const auto& line : *lines_) out.push_back(line.text);
  return out;
}

std::vector<std::string> LogCapture::leveled() const {
  std::vector<std::string> out;
  for (const auto& line : *lines_)
    out.push_back(std::string(level_name(line.level)) + " " + line.text);
  return out;
}

}  // namespace velmora
