#include "download/text_decoding.h"

#include <cctype>
#include <cstdint>

namespace velmora {
namespace {

enum class Charset { utf8, utf16le, utf16be, windows1252 };

constexpr std::string_view replacement = "\xEF\xBF\xBD";

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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

// Lossy UTF-8: each maximal invalid subsequence becomes one U+FFFD.
std::string decode_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int need;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      out += replacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int seen = 0;
    while (seen < need && j < in.size()) {
      auto d = static_cast<unsigned char>(in[j]);
      if (d < low || d > high) break;
      low = 0x80;
      high = 0xBF;
      ++j;
      ++seen;
    }
    if (seen == need) out.append(in.substr(i, j - i));
    else out += replacement;
    i = j;
  }
  return out;
}

std::string decode_utf16(std::string_view in, bool little_endian) {
  std::string out;
  std::size_t i = 0;
  auto unit_at = [&](std::size_t k) -> std::uint32_t {
    auto a = static_cast<unsigned char>(in[k]);
    auto b = static_cast<unsigned char>(in[k + 1]);
    return little_endian ? (a | (b << 8)) : ((a << 8) | b);
  };
  while (i + 1 < in.size()) {
    std::uint32_t unit = unit_at(i);
    i += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < in.size()) {
        std::uint32_t next = unit_at(i);
        if (next >= 0xDC00 && next <= 0xDFFF) {
          i += 2;
          append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
          continue;
        }
      }
      out += replacement;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out += replacement;
    } else {
      append_utf8(out, unit);
    }
  }
  if (i < in.size()) out += replacement;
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
    case Charset::utf8: {
      std::string decoded = decode_utf8(bytes);
      return decoded;
    }
    case Charset::utf16le: return decode_utf16(bytes, true);
    case Charset::utf16be: return decode_utf16(bytes, false);
    case Charset::windows1252: return decode_windows1252(bytes);
  }
  return body;
}

}  // namespace velmora
