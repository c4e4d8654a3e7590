#include "download/text_decoding.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TextDecoding, FollowsTheCharsetAndTheByteOrderMark) {
  struct Case {
    std::string body, content_type, text;
  };
  const Case cases[] = {
      {"{\"a\":\"\xC3\xA9\"}", "application/json", "{\"a\":\"\xC3\xA9\"}"},
      {"\xEF\xBB\xBF{}", "application/json", "{}"},
      {"a\xFF" "b\xE2\x82", "text/plain; charset=utf-8", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"caf\xE9 \x80", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"caf\xE9", "text/plain; charset=\"klingon\"", "caf\xEF\xBF\xBD"},
      {std::string("\xFF\xFE{\0}\0", 6), "application/json", "{}"},
      {std::string("\0{\0}", 4), "application/json; charset=utf-16be", "{}"},
      {"\xEF\xBB\xBF{}", "text/plain; charset=windows-1252", "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text) << c.content_type;
}

}  // namespace
}  // namespace velmora
