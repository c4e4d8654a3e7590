#include "os/text_win32.h"

#include <cstdio>

#include "os/handle_win32.h"

namespace velmora {
namespace {

bool is_high_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls `emit(code_point)` for each code point; unpaired surrogates are
// reported as themselves with `valid` false.
template <typename Emit>
void decode_utf16(std::wstring_view wide, Emit emit) {
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (is_high_surrogate(c) && i + 1 < wide.size() && is_low_surrogate(wide[i + 1])) {
      emit(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (wide[i + 1] - 0xDC00), true);
      ++i;
    } else {
      const bool lone = is_high_surrogate(c) || is_low_surrogate(c);
      emit(static_cast<char32_t>(c), !lone);
    }
  }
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

std::string trim_trailing_space(std::wstring_view wide) {
  while (!wide.empty() && std::wstring_view(L" \t\n\v\f\r").find(wide.back()) != std::wstring_view::npos) {
    wide.remove_suffix(1);
  }
  return to_utf8_lossy(wide);
}

// The message for `id` from the system table, or from `module`'s table.
std::string lookup_message(DWORD id, HMODULE module) {
  LocalMemory<wchar_t> buffer;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                      (module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
  const DWORD length = FormatMessageW(flags, module, id, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
  if (length == 0 || !buffer.get()) return {};
  return trim_trailing_space(std::wstring_view(buffer.get(), length));
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string to_utf8_lossy(std::wstring_view wide) {
  std::string out;
  decode_utf16(wide, [&](char32_t cp, bool valid) { append_utf8(out, valid ? cp : 0xFFFD); });
  return out;
}

std::optional<std::string> to_utf8_strict(std::wstring_view wide) {
  std::string out;
  bool ok = true;
  decode_utf16(wide, [&](char32_t cp, bool valid) {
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
    if (cp == '"' || cp == '\\') out += '\\';
    append_utf8(out, cp);
  });
  out += '"';
  return out;
}

std::string system_message(DWORD code) { return lookup_message(code, nullptr); }

Error win32_error(DWORD code) {
  return Error::os(system_message(code), static_cast<long>(code));
}

Error last_win32_error() { return win32_error(GetLastError()); }

std::string result_code_text(std::int32_t code) {
  const std::uint32_t hresult = code > 0 ? 0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFF)
                                         : static_cast<std::uint32_t>(code);
  constexpr std::uint32_t kNtBit = 0x10000000;
  std::string message;
  if (hresult & kNtBit) {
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
