/*
 * Turns a response body into UTF-8 text. encoding_of picks an encoding from the content type's
 * charset label, and a leading byte-order mark overrides that choice. decode_body_text then sends
 * the bytes to a local decoder for UTF-16, windows-1252 or x-user-defined, or to the system's
 * converters for other named encodings, with UTF-8 as the last resort. No path fails: bytes that
 * cannot be decoded become the replacement character.
 */
#include "download/text_decoding.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "base/utf8.h"
#include "download/charset_labels.h"
#include "os/system_charset.h"

namespace velmora {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

std::string lower(std::string_view text) {
  std::string out;
  // Each byte is cast through unsigned char, because passing a negative char to tolower is
  // undefined.
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The encoding named by the content type's charset parameter; UTF-8 when it
// names none or one not in the table of labels.
std::string_view encoding_of(std::string_view content_type) {
  // Lowered first so that "Charset=" and labels in any case match the table.
  std::string type = lower(content_type);
  auto at = type.find("charset=");
  if (at == std::string::npos) return "UTF-8";
  // The 8 skips "charset=". For example, "text/plain; charset=\"Latin2\"" gives "\"latin2\"" here,
  // and the quotes are stripped below to leave "latin2".
  std::string label = type.substr(at + 8);
  label = label.substr(0, label.find(';'));
  while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.pop_back();
  if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
    label = label.substr(1, label.size() - 2);
  return encoding_for_label(label).value_or("UTF-8");
}

std::string decode_utf16(std::string_view in, bool little_endian) {
  std::string out;
  // Unit k comes from bytes 2k and 2k+1. Bytes 0x00 0x7B give 0x007B big-endian and 0x7B00
  // little-endian.
  auto unit = [&](std::size_t k) -> char32_t {
    auto a = static_cast<unsigned char>(in[2 * k]);
    auto b = static_cast<unsigned char>(in[2 * k + 1]);
    return little_endian ? (a | (b << 8)) : ((a << 8) | b);
  };
  // The callback runs once per code point with a validity flag. Each invalid one adds one
  // replacement character.
  for_each_utf16_code_point(in.size() / 2, unit, [&](char32_t cp, bool valid) {
    if (valid)
      append_utf8(out, cp);
    else
      out += replacement;
  });
  // A trailing odd byte cannot form a unit, so it adds one more replacement character.
  if (in.size() % 2 != 0) out += replacement;
  return out;
}

std::string decode_windows1252(std::string_view in) {
  // 0x80..0x9F differ from Latin-1; 0 marks the five unassigned bytes, which
  // map to their C1 control characters.
  static constexpr std::uint16_t high_controls[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  for (char ch : in) {
    auto c = static_cast<unsigned char>(ch);
    std::uint32_t cp = c;
    // Only 0x80..0x9F are looked up in the table; every other byte is its own code point. For
    // example, 0xE9 becomes U+00E9.
    if (c >= 0x80 && c <= 0x9F && high_controls[c - 0x80] != 0) cp = high_controls[c - 0x80];
    append_utf8(out, cp);
  }
  return out;
}

// Bytes below 0x80 are ASCII; the others map to U+F780 and up.
std::string decode_x_user_defined(std::string_view in) {
  std::string out;
  for (char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    // For example, 0x41 stays 'A', 0x80 becomes U+F780 and 0xFF becomes U+F7FF.
    append_utf8(out, c < 0x80 ? c : 0xF780u + (c - 0x80u));
  }
  return out;
}

}  // namespace

std::string decode_body_text(std::string body, std::string_view content_type) {
  std::string_view bytes = body;
  std::string_view encoding = encoding_of(content_type);
  // The mark is checked after the charset is read, so it wins: a UTF-8 mark under
  // charset=windows-1252 still decodes as UTF-8.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = "UTF-8";
    bytes.remove_prefix(3);
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    encoding = "UTF-16LE";
    bytes.remove_prefix(2);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    encoding = "UTF-16BE";
    bytes.remove_prefix(2);
  }
  if (encoding == "UTF-16LE") return decode_utf16(bytes, true);
  if (encoding == "UTF-16BE") return decode_utf16(bytes, false);
  if (encoding == "windows-1252") return decode_windows1252(bytes);
  if (encoding == "x-user-defined") return decode_x_user_defined(bytes);
  // Labels of encodings that are unsafe to decode: the whole text is one replacement character.
  if (encoding == "replacement") return bytes.empty() ? std::string() : std::string(replacement);
  if (encoding != "UTF-8") {
    // With no system converter for the encoding, the bytes fall through to UTF-8 decoding below.
    if (auto text = decode_with_system_charset(bytes, encoding)) return *std::move(text);
  }
  if (!is_valid_utf8(bytes)) return utf8_lossy(bytes);
  // When the text is valid and no mark was dropped, the body taken by value is returned as is,
  // without another copy.
  if (bytes.size() == body.size()) return body;
  return std::string(bytes);
}

}  // namespace velmora
