/*
 * Drives the reader the way a caller would, reading an object whose values must be strings, and
 * compares the reported message with its line and column. The table covers type errors, including
 * how floats are shown, and syntax faults from brackets, commas, colons, strings, escapes,
 * surrogates, literals and numbers.
 */
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::json {
namespace {

// Reads a document as a map of string values through the reader's parts.
std::string read_string_map(std::string_view text) {
  Reader reader(text);
  std::string key, value;
  auto failed = [&] { return reader.error().message(); };
  // On "" the peek finds end of input, and fail_peek cannot step past the end, so the fault lands
  // at column 0.
  if (!reader.begin_object()) return failed();
  while (reader.next_member(key)) {
    if (!reader.read_string(value)) {
      // Mirrors how callers finish a failed object; it only moves the reader when the fault has no
      // place yet.
      reader.close_failed('}');
      return failed();
    }
  }
  // next_member also returns false on failure, so failed() tells a fault apart from the closing
  // brace.
  if (reader.failed() || !reader.end_object() || !reader.finish()) return failed();
  return "ok";
}

struct Case {
  const char* text;
  const char* expected;
};

// Example trace: in {"a":"x",} the comma is at index 8 and the '}' at index 9, which fail_peek
// reports as column 10.
TEST(JsonReader, ReportsFaultsWithLineAndColumn) {
  const Case cases[] = {
      {R"({"a":"x"})", "ok"},
      {" { \"a\" : \"\\u00e9\\ud83d\\ude00\" } \n", "ok"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[]", "invalid type: sequence, expected a map at line 1 column 0"},
      {R"({"a":1})", "invalid type: integer `1`, expected a string at line 1 column 6"},
      {R"({"a":-12.5e1})",
       "invalid type: floating point `-125.0`, expected a string at line 1 column 12"},
      {R"({"a":true})", "invalid type: boolean `true`, expected a string at line 1 column 9"},
      {R"({"a":null})", "invalid type: null, expected a string at line 1 column 9"},
      {"{\"a\":\n{}}", "invalid type: map, expected a string at line 2 column 0"},
      {R"({"a":"x"} x)", "trailing characters at line 1 column 11"},
      {R"({"a":"x",})", "trailing comma at line 1 column 10"},
      {R"({"a" "x"})", "expected `:` at line 1 column 6"},
      {R"({"a":"x" "b":"y"})", "expected `,` or `}` at line 1 column 10"},
      {R"({a:1})", "key must be a string at line 1 column 2"},
      {R"({"a":"x)", "EOF while parsing a string at line 1 column 7"},
      {R"({"a":"x")", "EOF while parsing an object at line 1 column 8"},
      {"{\"a\":\"\x01\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 7"},
      {R"({"a":"\q"})", "invalid escape at line 1 column 8"},
      {R"({"a":tru})", "expected ident at line 1 column 9"},
      {R"({"a":01})", "invalid number at line 1 column 7"},
      {R"({"a":@})", "expected value at line 1 column 6"},
      {"{\"a\":\"\xff\"}", "invalid unicode code point at line 1 column 8"},
      {R"({"a":-0})", "invalid type: floating point `-0.0`, expected a string at line 1 column 7"},
      {R"({"a":1e15})",
       "invalid type: floating point `1000000000000000.0`, expected a string at line 1 column 9"},
      {R"({"a":1e16})",
       "invalid type: floating point `1e16`, expected a string at line 1 column 9"},
      {R"({"a":-15e-8})",
       "invalid type: floating point `-1.5e-7`, expected a string at line 1 column 11"},
      {R"({"a":0.0001})",
       "invalid type: floating point `0.0001`, expected a string at line 1 column 11"},
      {R"({"a":"\ud800x"})", "unexpected end of hex escape at line 1 column 13"},
      {R"({"a":"\ud800\x"})", "unexpected end of hex escape at line 1 column 14"},
      {R"({"a":"\ud800)", "EOF while parsing a string at line 1 column 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_string_map(c.text), c.expected) << c.text;
}

TEST(JsonReader, SkipsAnyValueButNotTooDeep) {
  Reader ok(R"({"x":[1,-2.5e-3,"s",{"y":[true,false,null]}]})");
  EXPECT_TRUE(ok.skip_value() && ok.finish());

  // With 200 brackets the 128th open, at index 127, exhausts the depth, and fail_peek reports
  // column 128.
  std::string deep(200, '[');
  Reader too_deep(deep);
  EXPECT_FALSE(too_deep.skip_value());
  EXPECT_EQ(too_deep.error().message(), "recursion limit exceeded at line 1 column 128");
}

// Escapes are written back the way a JSON string would show them.
TEST(JsonReader, DescribesStringsAsTheyWereFound) {
  EXPECT_EQ(describe_string("a\"b\\\n"), R"(string "a\"b\\\n")");
  // Characters that do not print are written as their number.
  EXPECT_EQ(describe_string("\x01'\xC2\x85\xC2\xA0\xC3\xA9"), R"(string "\u{1}'\u{85}\u{a0})"
                                                              "\xC3\xA9\"");
}

}  // namespace
}  // namespace velmora::json
