#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "base/error.h"
#include "os/sha1.h"

namespace velmora {

// Works out the SHA-1 of a body on a worker thread while the body is still
// arriving, so hashing overlaps the network instead of sitting between reads.
//
// The receiving thread appends to one buffer and publishes how far it is
// filled; the worker hashes the published bytes where they lie. Nothing is
// copied and the hand-off is a single offset, so it is bounded whatever the
// body's size. Before the buffer moves (it has to grow), the receiver waits
// until the worker has left it, which takes at most one piece.
class BodyHasher {
 public:
  // Starts the worker; throws std::system_error when the system refuses a thread.
  BodyHasher();
  ~BodyHasher();
  BodyHasher(const BodyHasher&) = delete;
  BodyHasher& operator=(const BodyHasher&) = delete;

  // A new body begins in `buffer`: `prepare` empties it (and may move it)
  // while the worker keeps out of it; what came before is dropped.
  template <typename Prepare>
  void restart(const std::string& buffer, Prepare prepare) {
    hold();
    prepare();
    reset(buffer);
  }
  // Bytes [0, filled) of the buffer are final.
  void published(std::size_t filled);
  // Runs `grow`, which may move the buffer, while the worker keeps out of it.
  template <typename Grow>
  void relocating(const std::string& buffer, Grow grow) {
    hold();
    grow();
    resume(buffer);
  }
  // The digest of everything published, once the worker has caught up.
  Result<Sha1Digest> finish();

 private:
  void run();
  void hold();
  void resume(const std::string& buffer);
  void reset(const std::string& buffer);

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  const char* base_ = nullptr;
  std::size_t published_ = 0;
  std::size_t hashed_ = 0;
  bool busy_ = false;
  bool held_ = false;
  bool stopping_ = false;
  Sha1 sha1_;
  std::thread worker_;
};

}  // namespace velmora
