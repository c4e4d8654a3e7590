#pragma once

#include <array>
#include <string_view>

#include "core/error.h"

namespace velmora {

using Sha1Digest = std::array<unsigned char, 20>;

// SHA-1 (FIPS 180-4) of `bytes` with the system's cryptography: OpenSSL on
// POSIX, CNG on Windows.
Result<Sha1Digest> sha1_digest(std::string_view bytes);

}  // namespace velmora
