/*
 * Both public functions walk the input with valid_sequence, which returns the length of one
 * well-formed UTF-8 sequence, or 0. is_valid_utf8 fails at the first 0. quote_bytes instead
 * escapes that single byte as \xNN and resumes at the next byte, so one bad byte never swallows
 * its neighbours.
 */
#include "core/utf8.h"

#include <cstdio>

namespace velmora {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0.
std::size_t valid_sequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  // Only the second byte's range depends on the lead byte; later bytes always lie in 0x80..0xBF.
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above fall to the final branch and are invalid. E0 raising
  // low to A0 and F0 raising it to 90 reject overlong forms. F4 lowering high to 8F rejects values
  // above the Unicode maximum.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of input is invalid. For example, a lone trailing 0xC3 needs 2
  // bytes where only 1 remains.
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = valid_sequence(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string quote_bytes(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = valid_sequence(bytes, i);
    if (n == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[i]));
      out += escape;
      ++i;
      continue;
    }
    // Only one-byte sequences can be '"' or '\\', so testing the lead byte is enough.
    if (bytes[i] == '"' || bytes[i] == '\\') out += '\\';
    out.append(bytes.substr(i, n));
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace velmora
