#include "download/text_decoding.h"

#include <cctype>
#include <cstdint>

#include "base/utf8.h"

namespace velmora {
namespace {

enum class Charset { utf8, utf16le, utf16be, windows1252 };

constexpr std::string_view replacement = "\xEF\xBF\xBD";

std::string lower(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Charset charset_of(std::string_view content_type) {
  std::string type = lower(content_type);
  auto at = type.find("charset=");
  if (at == std::string::npos) return Charset::utf8;
  std::string label = type.substr(at + 8);
  label = label.substr(0, label.find(';'));
  while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.pop_back();
  if (label.size() >= 2 && label.front() == '"' && label.back() == '"') label = label.substr(1, label.size() - 2);
  if (label == "utf-16le" || label == "utf-16") return Charset::utf16le;
  if (label == "utf-16be") return Charset::utf16be;
  if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" ||
      label == "windows-1252" || label == "cp1252" || label == "l1") {
    return Charset::windows1252;
  }
  return Charset::utf8;
}

std::string decode_utf16(std::string_view in, bool little_endian) {
  std::string out;
  auto unit = [&](std::size_t k) -> char32_t {
    auto a = static_cast<unsigned char>(in[2 * k]);
    auto b = static_cast<unsigned char>(in[2 * k + 1]);
    return little_endian ? (a | (b << 8)) : ((a << 8) | b);
  };
  for_each_utf16_code_point(in.size() / 2, unit, [&](char32_t cp, bool valid) {
    if (valid) append_utf8(out, cp);
    else out += replacement;
  });
  if (in.size() % 2 != 0) out += replacement;
  return out;
}

std::string decode_windows1252(std::string_view in) {
  // 0x80..0x9F differ from Latin-1; 0 marks the five unassigned bytes, which
  // map to their C1 control characters.
  static constexpr std::uint16_t high_controls[32] = {
      0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  std::string out;
  for (char ch : in) {
    auto c = static_cast<unsigned char>(ch);
    std::uint32_t cp = c;
    if (c >= 0x80 && c <= 0x9F && high_controls[c - 0x80] != 0) cp = high_controls[c - 0x80];
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace

std::string decode_body_text(std::string body, std::string_view content_type) {
  std::string_view bytes = body;
  Charset charset = charset_of(content_type);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    charset = Charset::utf8;
    bytes.remove_prefix(3);
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    charset = Charset::utf16le;
    bytes.remove_prefix(2);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    charset = Charset::utf16be;
    bytes.remove_prefix(2);
  }
  switch (charset) {
    case Charset::utf8:
      if (!is_valid_utf8(bytes)) return utf8_lossy(bytes);
      if (bytes.size() == body.size()) return body;
      return std::string(bytes);
    case Charset::utf16le: return decode_utf16(bytes, true);
    case Charset::utf16be: return decode_utf16(bytes, false);
    case Charset::windows1252: return decode_windows1252(bytes);
  }
  return body;
}

}  // namespace velmora
