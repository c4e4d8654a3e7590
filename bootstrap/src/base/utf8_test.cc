#include "base/utf8.h"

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

TEST(Utf8, LossyFormReplacesEachInvalidRunOnce) {
  // A sequence cut short is one fault; a stray continuation byte is one each.
  EXPECT_EQ(utf8_lossy("a\xF0\x9F\x99"
                       "b\x80\x80\xC3\xA9"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9");
  std::string encoded;
  for (char32_t cp : {U'\x7F', U'\xE9', U'\x20AC', U'\x1F642'}) append_utf8(encoded, cp);
  EXPECT_EQ(encoded, "\x7F\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82");
}

}  // namespace
}  // namespace velmora
