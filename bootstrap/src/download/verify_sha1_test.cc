/*
 * Checks verify_sha1 against a table of bodies and expected hex digests, turning each result into
 * "ok" or its error message so one string comparison covers both. The cases pin down the message
 * texts, and show that hex digits are accepted in either case and that a mismatch echoes the
 * expected digest in lower case.
 */
#include "download/verify_sha1.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// SHA-1 of "abc" (FIPS 180-4, appendix A).
constexpr const char* abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
constexpr const char* empty = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

// A Status that tests true means success; otherwise its error message stands for the outcome.
std::string outcome(std::string_view bytes, std::string_view expected) {
  Status s = verify_sha1(bytes, expected);
  return s ? "ok" : s.error().message();
}

TEST(VerifySha1, ChecksDigestTextAndBytes) {
  struct Case {
    std::string bytes, expected_hex, outcome;
  };
  // The odd-length text starting with "g" reports "Odd number of digits", not an invalid
  // character, so length parity is checked before any digit.
  const Case cases[] = {
      {"abc", abc, "ok"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D", "ok"},
      {"", empty, "ok"},
      {"abd", "A9993E364706816ABA3E25717850C26C9CD0D89D",
       std::string("Expected hash ") + abc + ", got cb4cc28df0fdbe0ecf9d9662e294b118092a5735"},
      {"abc", std::string(abc) + "0", "Odd number of digits"},
      {"abc", "a99g3e364706816aba3e25717850c26c9cd0d89d", "Invalid character 'g' at position 3"},
      {"abc", "g9993e364706816aba3e25717850c26c9cd0d89dx", "Odd number of digits"},
      {"abc", std::string(abc) + "FF", std::string("Expected hash ") + abc + "ff, got " + abc},
      {"abc", "", std::string("Expected hash , got ") + abc},
      // Each byte of the text counts on its own, shown as a character.
      {"abc", "a9\xC3\xA9", "Invalid character '\xC3\x83' at position 2"},
      {"abc", "a9 \n", "Invalid character ' ' at position 2"},
      {"abc", "a9a\n", "Invalid character '\\n' at position 3"},
      {"abc", "a9'0", "Invalid character '\\'' at position 2"},
      {"abc",
       "\x7F"
       "0",
       "Invalid character '\\u{7f}' at position 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome(c.bytes, c.expected_hex), c.outcome) << c.expected_hex;
}

TEST(VerifySha1, HashesLargeBodies) {
  std::string million(1000000, 'a');
  EXPECT_EQ(outcome(million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"), "ok");
}

}  // namespace
}  // namespace velmora
