/*
 * Hex conversion and SHA-1 checking. decode_hex turns the expected digest text into bytes, and
 * verify_sha1 compares those bytes with the digest sha1_digest works out. encode_hex only renders
 * both sides for the mismatch message, so an expected value given in upper case is shown in lower
 * case.
 */
#include "download/verify_sha1.h"

#include "base/utf8.h"
#include "os/sha1.h"

namespace velmora {
namespace {

// Returns -1 for any non-hex byte; callers test for a value below zero.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte of the digest text as the message shows it: read as the character
// of that number (the text is looked at byte by byte), between single quotes.
std::string quote_character(unsigned char c) {
  std::string text = "'";
  append_escaped(text, c, U'\'');
  return text + "'";
}

// The position counts bytes from 0: "0g" fails at position 1.
Error invalid_character(std::string_view text, std::size_t at) {
  return Error("Invalid character " + quote_character(static_cast<unsigned char>(text[at])) +
               " at position " + std::to_string(at));
}

}  // namespace

Result<std::string> decode_hex(std::string_view text) {
  // The length is checked before any digit, so "xyz" reports the odd count, not its bad
  // characters.
  if (text.size() % 2 != 0) return Error("Odd number of digits");
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int high = hex_value(text[i]);
    if (high < 0) return invalid_character(text, i);
    int low = hex_value(text[i + 1]);
    if (low < 0) return invalid_character(text, i + 1);
    // The high digit is weighted by 16: "7f" gives 7*16+15 = 127.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string encode_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char b : bytes) {
    auto v = static_cast<unsigned char>(b);
    // v >> 4 picks the high digit and v & 15 the low one, so byte 0xAB gives "ab".
    text += digits[v >> 4];
    text += digits[v & 15];
  }
  return text;
}

Status verify_sha1(std::string_view bytes, std::string_view expected_hex) {
  Result<Sha1Digest> actual = sha1_digest(bytes);
  // A hashing failure is passed on as the status, and no comparison is made.
  if (!actual) return actual.error();
  return verify_sha1(*actual, expected_hex);
}

Status verify_sha1(const Sha1Digest& actual, std::string_view expected_hex) {
  Result<std::string> expected = decode_hex(expected_hex);
  if (!expected) return expected.error();
  std::string_view actual_bytes(reinterpret_cast<const char*>(actual.data()), actual.size());
  // Expected text of the wrong length still decodes, but it never equals the digest, so it fails
  // with the mismatch message.
  if (*expected != actual_bytes) {
    return Error("Expected hash " + encode_hex(*expected) + ", got " + encode_hex(actual_bytes));
  }
  return Ok{};
}

}  // namespace velmora
