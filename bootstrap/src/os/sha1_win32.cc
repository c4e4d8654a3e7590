/*
 * Hashes with Windows CNG: the state opens the SHA-1 provider and a hash object, update feeds data
 * to it, and finish takes the state and asks for the digest. The first failing CNG call is kept as
 * an Error naming the step and its NTSTATUS. Later updates are skipped, and finish returns that
 * error in place of a digest.
 */
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "os/sha1.h"

namespace velmora {
namespace {

// Prints the status as eight upper-case hex digits after the step name; any text beyond the
// 64-byte buffer is cut off.
Error bcrypt_error(const char* step, NTSTATUS status) {
  char text[64];
  std::snprintf(text, sizeof text, "%s failed with status 0x%08lX", step,
                static_cast<unsigned long>(status));
  return Error(text);
}

}  // namespace

struct Sha1::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  std::optional<Error> failure;

  State() {
    NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0);
    if (!BCRYPT_SUCCESS(status)) {
      // Cleared so the destructor closes only handles that were actually opened.
      algorithm = nullptr;
      failure = bcrypt_error("BCryptOpenAlgorithmProvider", status);
      return;
    }
    status = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
    if (!BCRYPT_SUCCESS(status)) {
      hash = nullptr;
      failure = bcrypt_error("BCryptCreateHash", status);
    }
  }
  ~State() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

Sha1::Sha1() : state_(std::make_unique<State>()) {}
Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::update(std::string_view bytes) {
  if (!state_ || state_->failure) return;
  // BCryptHashData takes a 32-bit length; feed large pieces in parts.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    // 1u << 30 is 1073741824 bytes, so 2.5 GiB of input goes in as 1 GiB, then 1 GiB, then 0.5
    // GiB.
    ULONG piece = static_cast<ULONG>(std::min<std::size_t>(left, 1u << 30));
    NTSTATUS status = BCryptHashData(state_->hash, const_cast<PUCHAR>(data), piece, 0);
    if (!BCRYPT_SUCCESS(status)) {
      state_->failure = bcrypt_error("BCryptHashData", status);
      return;
    }
    data += piece;
    left -= piece;
  }
}

Result<Sha1Digest> Sha1::finish() {
  if (!state_) return Error("SHA-1 is not available");
  // Moving the state out frees the handles on every return below and leaves the object spent, so a
  // second finish takes the first branch.
  std::unique_ptr<State> state = std::move(state_);
  if (state->failure) return *state->failure;
  Sha1Digest digest{};
  NTSTATUS status =
      BCryptFinishHash(state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_error("BCryptFinishHash", status);
  return digest;
}

}  // namespace velmora
