/*
 * Checks decode_body_text on short bodies, with expected text given as UTF-8 bytes. The first test
 * covers byte-order marks, the charset parameter, invalid UTF-8 and UTF-16. The second covers many
 * Encoding Standard labels and their aliases.
 */
#include "download/text_decoding.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TextDecoding, FollowsTheCharsetAndTheByteOrderMark) {
  struct Case {
    std::string body, content_type, text;
  };
  // Literals are split where a hex letter follows an escape, since "\xFF" "b" written together
  // would read as one escape. Each bad sequence gives one replacement, so a lone 0xFF and a
  // cut-off two-byte tail give two. The UTF-16 bodies are built with explicit lengths because they
  // hold NUL bytes.
  const Case cases[] = {
      {"{\"a\":\"\xC3\xA9\"}", "application/json", "{\"a\":\"\xC3\xA9\"}"},
      {"\xEF\xBB\xBF{}", "application/json", "{}"},
      {"a\xFF"
       "b\xE2\x82",
       "text/plain; charset=utf-8",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"caf\xE9 \x80", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"caf\xE9", "text/plain; charset=\"klingon\"", "caf\xEF\xBF\xBD"},
      {std::string("\xFF\xFE{\0}\0", 6), "application/json", "{}"},
      {std::string("\0{\0}", 4), "application/json; charset=utf-16be", "{}"},
      {"\xEF\xBB\xBF{}", "text/plain; charset=windows-1252", "{}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text) << c.content_type;
}

// Any label of the Encoding Standard, decoded by the system's converters where it
// takes one. The texts: Łódź, Привет, При, П, 日本, 中文, 한.
TEST(TextDecoding, KnowsTheCharsetLabelsOfTheWeb) {
  struct Case {
    std::string body, content_type, text;
  };
  // Pairs of labels with identical bodies (iso-8859-2 and Latin2, Shift_JIS and sjis, gb18030 and
  // gb2312) check that aliases reach the same decoder. iso-2022-kr turns a whole non-empty body
  // into one replacement character. An unknown label falls back to UTF-8 and leaves valid text
  // unchanged.
  const Case cases[] = {
      {"\xA3\xF3"
       "d\xBC",
       "text/plain; charset=iso-8859-2",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA"},
      {"\xA3\xF3"
       "d\xBC",
       "text/plain; charset=\"Latin2\"",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA"},
      {"\xEF\xBB\xBF"
       "d",
       "text/plain; charset=iso-8859-2", "d"},
      {"\xF0\xD2\xC9\xD7\xC5\xD4", "application/json; charset=koi8-r",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"\xCF\xF0\xE8", "text/plain; charset=cp1251", "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"\x8F", "text/plain; charset=ibm866", "\xD0\x9F"},
      {"\x93\xFA\x96\x7B", "text/plain; charset=Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\x93\xFA\x96\x7B", "text/plain; charset=sjis", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\xD6\xD0\xCE\xC4", "text/plain; charset=gb18030", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"\xD6\xD0\xCE\xC4", "text/plain; charset=gb2312", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"\xC7\xD1", "text/plain; charset=euc-kr", "\xED\x95\x9C"},
      {"a\x80", "text/plain; charset=x-user-defined", "a\xEF\x9E\x80"},
      {"anything", "text/plain; charset=iso-2022-kr", "\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "text/plain; charset=x-no-such-charset", "caf\xC3\xA9"},
  };
  // A failing case prints its content type, which tells which label went wrong.
  for (const Case& c : cases)
    EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text) << c.content_type;
}

}  // namespace
}  // namespace velmora
