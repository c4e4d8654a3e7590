/*
 * Converts between UTF-8 and Windows UTF-16, and turns Windows error numbers and result codes into
 * readable text. The three UTF-16 decoders walk code points the same way and differ only in how
 * they treat an unpaired surrogate: replaced, rejected or escaped. Message texts come from
 * FormatMessageW, either from the system table or from a module's table, with trailing white space
 * removed.
 */
#include "os/text_win32.h"

#include <cstdio>

#include "base/utf8.h"
#include "os/handle_win32.h"

namespace velmora {
namespace {

// Calls `emit(code_point, valid)` for each code point; unpaired surrogates are
// reported as themselves with `valid` false.
template <typename Emit>
void decode_utf16(std::wstring_view wide, Emit emit) {
  for_each_utf16_code_point(
      wide.size(), [&](std::size_t k) { return static_cast<char32_t>(wide[k]); }, emit);
}

std::string trim_trailing_space(std::wstring_view wide) {
  // Removes trailing space, tab, line feed, vertical tab, form feed and carriage return before
  // converting.
  while (!wide.empty() &&
         std::wstring_view(L" \t\n\v\f\r").find(wide.back()) != std::wstring_view::npos) {
    wide.remove_suffix(1);
  }
  return to_utf8_lossy(wide);
}

// The message for `id` from the system table, or from `module`'s table.
std::string lookup_message(DWORD id, HMODULE module) {
  wchar_t* allocated = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                      (module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
  const DWORD length =
      FormatMessageW(flags, module, id, 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
  const LocalMemory<wchar_t> buffer(allocated);
  // Zero length or no buffer means the id has no text in that table; result_code_text then tries
  // another form or prints only the number.
  if (length == 0 || !buffer.get()) return {};
  return trim_trailing_space(std::wstring_view(buffer.get(), length));
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string to_utf8_lossy(std::wstring_view wide) {
  std::string out;
  // Invalid units become U+FFFD, so a lone 0xD800 is written as the bytes EF BF BD.
  decode_utf16(wide, [&](char32_t cp, bool valid) { append_utf8(out, valid ? cp : 0xFFFD); });
  return out;
}

std::optional<std::string> to_utf8_strict(std::wstring_view wide) {
  std::string out;
  bool ok = true;
  decode_utf16(wide, [&](char32_t cp, bool valid) {
    // Appending continues after a failure so the walk stays uniform; the partial output is thrown
    // away when ok is false.
    ok = ok && valid;
    append_utf8(out, cp);
  });
  if (!ok) return std::nullopt;
  return out;
}

std::string quote_wide(std::wstring_view wide) {
  std::string out = "\"";
  decode_utf16(wide, [&](char32_t cp, bool valid) {
    if (!valid) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(cp));
      out += escape;
      return;
    }
    // Quote and backslash are escaped so that the closing quote stays unambiguous.
    if (cp == '"' || cp == '\\') out += '\\';
    append_utf8(out, cp);
  });
  out += '"';
  return out;
}

std::string system_message(DWORD code) { return lookup_message(code, nullptr); }

Error win32_error(DWORD code) { return Error::os(system_message(code), static_cast<long>(code)); }

Error last_win32_error() { return win32_error(GetLastError()); }

std::string result_code_text(std::int32_t code) {
  // Positive values are Windows error numbers moved into the 0x8007 form, so 5 becomes 0x80070005.
  // Zero and negative codes are taken as result-code bits as they are.
  const std::uint32_t hresult = code > 0 ? 0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFF)
                                         : static_cast<std::uint32_t>(code);
  constexpr std::uint32_t kNtBit = 0x10000000;
  std::string message;
  if (hresult & kNtBit) {
    // With bit 28 cleared, 0xD0000022 is looked up as 0xC0000022 in ntdll's message table.
    message = lookup_message(hresult & ~kNtBit, GetModuleHandleW(L"ntdll.dll"));
  } else {
    message = lookup_message(hresult, nullptr);
    // Some systems keep no texts under the 0x8007 form of Windows errors;
    // their plain number has the same text.
    if (message.empty() && (hresult & 0xFFFF0000u) == 0x80070000u) {
      message = lookup_message(hresult & 0xFFFF, nullptr);
    }
  }
  char code_text[16];
  std::snprintf(code_text, sizeof code_text, "0x%08X", hresult);
  if (message.empty()) return code_text;
  return message + " (" + code_text + ")";
}

}  // namespace velmora
