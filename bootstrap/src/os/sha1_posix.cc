#include <openssl/evp.h>

#include "os/sha1.h"

namespace velmora {

Result<Sha1Digest> sha1_digest(std::string_view bytes) {
  Sha1Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1 ||
      length != digest.size()) {
    return Error("SHA-1 is not available");
  }
  return digest;
}

}  // namespace velmora
