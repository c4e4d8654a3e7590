/*
 * Hashes a growing body buffer with SHA-1 on a worker thread while the owner keeps filling it. The
 * owner calls reset with the buffer, published as bytes arrive, hold and resume around any move of
 * the buffer, and finish for the digest. One mutex guards all state; work_ wakes the worker and
 * done_ wakes the waiting owner.
 */
#include "os/body_hasher.h"

#include <algorithm>

namespace velmora {
namespace {

// The most the worker hashes at a time: a receiver that must move the buffer
// never waits longer than this takes (a few milliseconds).
constexpr std::size_t piece = 1 << 20;

}  // namespace

// The worker starts at once but idles until reset gives it a buffer.
BodyHasher::BodyHasher() : worker_([this] { run(); }) {}

BodyHasher::~BodyHasher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  worker_.join();
}

void BodyHasher::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(
        lock, [this] { return stopping_ || (base_ != nullptr && !held_ && hashed_ < published_); });
    if (stopping_) return;
    std::string_view bytes(base_ + hashed_, std::min(published_ - hashed_, piece));
    // busy_ marks hashing outside the lock, so hold and finish wait for the current piece.
    busy_ = true;
    lock.unlock();
    sha1_.update(bytes);
    lock.lock();
    busy_ = false;
    hashed_ += bytes.size();
    done_.notify_all();
  }
}

void BodyHasher::reset(const std::string& buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  sha1_ = Sha1();
  base_ = buffer.data();
  published_ = 0;
  hashed_ = 0;
  held_ = false;
}

void BodyHasher::published(std::size_t filled) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = filled;
  }
  work_.notify_one();
}

// Once this returns, the worker will not read the buffer until resume supplies its new address.
void BodyHasher::hold() {
  std::unique_lock<std::mutex> lock(mutex_);
  held_ = true;
  done_.wait(lock, [this] { return !busy_; });
}

void BodyHasher::resume(const std::string& buffer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = buffer.data();
    held_ = false;
  }
  work_.notify_one();
}

Result<Sha1Digest> BodyHasher::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits until every published byte is hashed; clearing base_ then idles the worker until the
  // next reset.
  done_.wait(lock, [this] { return !busy_ && hashed_ >= published_; });
  base_ = nullptr;
  return sha1_.finish();
}

}  // namespace velmora
