/*
 * Hashes with OpenSSL's EVP interface: the state creates and initialises a SHA-1 context, update
 * feeds it while every step so far has succeeded, and finish reads the digest and frees the state.
 */
#include <openssl/evp.h>

#include "os/sha1.h"

namespace velmora {

struct Sha1::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // This is initialised from context, so context must stay declared first; a failed allocation or
  // a failed init leaves ok false.
  bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1;
  ~State() { EVP_MD_CTX_free(context); }
};

Sha1::Sha1() : state_(std::make_unique<State>()) {}
Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::update(std::string_view bytes) {
  if (state_ && state_->ok)
    state_->ok = EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()) == 1;
}

Result<Sha1Digest> Sha1::finish() {
  Sha1Digest digest{};
  unsigned int length = 0;
  bool ok = state_ && state_->ok &&
            EVP_DigestFinal_ex(state_->context, digest.data(), &length) == 1 &&
            length == digest.size();
  state_.reset();
  if (!ok) return Error("SHA-1 is not available");
  return digest;
}

}  // namespace velmora
