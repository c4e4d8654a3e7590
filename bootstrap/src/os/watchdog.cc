/*
 * A background thread waits on changed_ until armed_ is set and deadline_ has passed, then runs
 * the action once and clears armed_. arm, disarm and the destructor change the shared flags under
 * mutex_. arm and the destructor also wake the thread, and the destructor then joins it.
 */
#include "os/watchdog.h"

namespace velmora {

Watchdog::Watchdog() : thread_([this] { run(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Watchdog::arm(Clock::time_point deadline, std::function<void()> on_expiry) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
    fired_ = false;
    deadline_ = deadline;
    on_expiry_ = std::move(on_expiry);
  }
  changed_.notify_all();
}

bool Watchdog::disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_ = false;
  on_expiry_ = nullptr;
  return fired_;
}

void Watchdog::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (!armed_) {
      // Any wake, including a spurious one, just loops back to recheck the flags.
      changed_.wait(lock);
      continue;
    }
    if (Clock::now() < deadline_) {
      changed_.wait_until(lock, deadline_);
      continue;
    }
    // Run under the lock, so disarm() returns only once the action is over.
    on_expiry_();
    fired_ = true;
    armed_ = false;
  }
}

}  // namespace velmora
