#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// One step through UTF-8 text `s`: the code point at index `i` and how many bytes
// it takes. An invalid sequence (overlong, surrogate, above U+10FFFF, cut
// short) yields `valid` false and the length of its longest start that
// could still have been valid, at least 1, so that each such run counts as
// one fault.
struct Utf8Step {
  char32_t code_point;
  std::size_t length;
  bool valid;
};
Utf8Step utf8_step(std::string_view s, std::size_t i);

bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF).
void append_utf8(std::string& out, char32_t cp);

// UTF-8 text with each invalid run replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Walks `count` UTF-16 code units, `unit(k)` giving the k-th, and calls
// `emit(code_point, valid)` for each code point; an unpaired surrogate is
// passed on as itself with `valid` false.
template <typename Unit, typename Emit>
void for_each_utf16_code_point(std::size_t count, Unit unit, Emit emit) {
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const char32_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        emit(0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00), true);
        ++i;
        continue;
      }
    }
    emit(c, c < 0xD800 || c > 0xDFFF);
  }
}

// Appends a code point as messages quote text: a backslash before the
// backslash and `quote`; \0, \t, \n and \r for those; a backslash, "u" and
// the hexadecimal number in braces for other control characters, the
// no-break space and the soft hyphen; UTF-8 for the rest.
void append_escaped(std::string& out, char32_t cp, char32_t quote);

// Quoted form of possibly invalid text for messages: "..." with \" \\ and
// \xNN for bytes that are not valid UTF-8.
std::string quote_bytes(std::string_view bytes);

}  // namespace velmora
