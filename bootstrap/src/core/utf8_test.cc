/*
 * Covers valid multi-byte text, a bad lead byte, an encoded surrogate, a truncated sequence, and
 * the quoting of quotes, backslashes and invalid bytes.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Utf8, ValidityAndQuotedForm) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x99\x82"));
  EXPECT_FALSE(is_valid_utf8("\xFF"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_FALSE(is_valid_utf8("\xC3"));
  EXPECT_EQ(quote_bytes("a\"b\\c\xFF\xC3\xA9"), "\"a\\\"b\\\\c\\xFF\xC3\xA9\"");
}

}  // namespace
}  // namespace velmora
