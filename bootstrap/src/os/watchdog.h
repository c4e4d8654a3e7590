#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

// Runs an action on a thread of its own when a deadline passes before the
// watched wait ends; for waits the system cannot bound as a whole.
class Watchdog {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the thread; throws std::system_error when the system refuses it.
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Watches one wait: `on_expiry` runs at `deadline` unless disarm() comes first.
  void arm(Clock::time_point deadline, std::function<void()> on_expiry);
  // Ends the watch; true when the action ran (it has finished by then).
  bool disarm();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool fired_ = false;
  bool stopping_ = false;
  Clock::time_point deadline_;
  std::function<void()> on_expiry_;
  std::thread thread_;
};

}  // namespace velmora
