#pragma once

// Conversions and system message texts shared by the Windows layer.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace velmora {

std::wstring to_wide(std::string_view utf8);
// Unpaired surrogates become U+FFFD: for paths and texts shown in messages.
std::string to_utf8_lossy(std::wstring_view wide);
// None when the text holds an unpaired surrogate.
std::optional<std::string> to_utf8_strict(std::wstring_view wide);
// Quoted form of UTF-16 text with unpaired surrogates as \u{XXXX}.
std::string quote_wide(std::wstring_view wide);

// The system's message for a Windows error number, trailing white space
// removed; empty when the system has none.
std::string system_message(DWORD code);
// Error::os with the system's message for `code`.
Error win32_error(DWORD code);
Error last_win32_error();

// "<message> (0xXXXXXXXX)" for a 32-bit result code: a positive Windows
// error number N becomes 0x80070000 | (N & 0xFFFF); codes with bit 28 set
// are looked up in ntdll's table with that bit cleared.
std::string result_code_text(std::int32_t code);

}  // namespace velmora
