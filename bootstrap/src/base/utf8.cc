/*
 * Decodes UTF-8 one step at a time with utf8_step, which checks each continuation byte against a
 * range narrowed only for the first one, and builds validation, lossy repair and the two quoted
 * message forms on it. Each caller advances by the step's length, valid or not, so an invalid run
 * is handled once and the walk always moves forward.
 */
#include "base/utf8.h"

#include <cstdio>

namespace velmora {

Utf8Step utf8_step(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t cp;
  // Range allowed for the next continuation byte; narrowed below for the first one only and reset
  // to 80..BF after it.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // C0 and C1 (always overlong), F5..FF and stray continuation bytes 80..BF are one-byte faults.
    return {0xFFFD, 1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // The fault's length is k, the valid start so far: F0 9F 99 followed by 'b' gives length 3, so
    // the whole cut-short sequence gets one replacement.
    if (i + k >= s.size() || byte(i + k) < low || byte(i + k) > high) return {0xFFFD, k, false};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {cp, length, true};
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step step = utf8_step(bytes, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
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

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step step = utf8_step(bytes, i);
    if (step.valid)
      out.append(bytes.substr(i, step.length));
    else
      out += "\xEF\xBF\xBD";
    i += step.length;
  }
  return out;
}

void append_escaped(std::string& out, char32_t cp, char32_t quote) {
  switch (cp) {
    case U'\0': out += "\\0"; return;
    case U'\t': out += "\\t"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\\': out += "\\\\"; return;
    default: break;
  }
  if (cp == quote) {
    out += '\\';
    append_utf8(out, cp);
    return;
  }
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(cp));
    out += escape;
    return;
  }
  append_utf8(out, cp);
}

std::string quote_bytes(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step step = utf8_step(bytes, i);
    if (!step.valid) {
      for (std::size_t k = 0; k < step.length; ++k) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[i + k]));
        out += escape;
      }
    } else {
      // Only bytes of valid steps are escaped as quote or backslash; invalid bytes each get their
      // own \xNN above.
      if (bytes[i] == '"' || bytes[i] == '\\') out += '\\';
      out.append(bytes.substr(i, step.length));
    }
    i += step.length;
  }
  out += '"';
  return out;
}

}  // namespace velmora
