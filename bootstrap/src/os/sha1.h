#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "base/error.h"

namespace velmora {

using Sha1Digest = std::array<unsigned char, 20>;

// SHA-1 (FIPS 180-4) with the system's cryptography: OpenSSL on POSIX, CNG
// on Windows. Bytes may be fed in pieces as they arrive; a failure of the
// system's implementation is kept and reported by finish().
class Sha1 {
 public:
  Sha1();
  ~Sha1();
  Sha1(Sha1&&) noexcept;
  Sha1& operator=(Sha1&&) noexcept;

  void update(std::string_view bytes);
  // The digest of everything fed; the object is spent afterwards.
  Result<Sha1Digest> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// SHA-1 of `bytes` in one go.
inline Result<Sha1Digest> sha1_digest(std::string_view bytes) {
  Sha1 sha1;
  sha1.update(bytes);
  return sha1.finish();
}

}  // namespace velmora
