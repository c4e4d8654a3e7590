#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "os/sha1.h"

namespace velmora {

// Decodes hexadecimal text (either case): "Odd number of digits" or
// "Invalid character 'c' at position N" (counted from 0).
Result<std::string> decode_hex(std::string_view text);

// Lower-case hexadecimal text of `bytes`.
std::string encode_hex(std::string_view bytes);

// Checks that `bytes` have the SHA-1 digest written in `expected_hex`; a
// mismatch fails with "Expected hash <expected, lower case>, got <actual>".
Status verify_sha1(std::string_view bytes, std::string_view expected_hex);
// The same with the digest of the bytes already worked out.
Status verify_sha1(const Sha1Digest& actual, std::string_view expected_hex);

}  // namespace velmora
