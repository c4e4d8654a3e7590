#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Decodes `bytes` of an encoding, given by its canonical name in the Encoding
// Standard ("ISO-8859-2", "Shift_JIS"), into UTF-8 with the system's own
// converters: iconv on POSIX, MultiByteToWideChar code pages on Windows.
// Bytes that do not decode become U+FFFD on POSIX and the code page's default
// character on Windows. None when the system has no converter for it.
std::optional<std::string> decode_with_system_charset(std::string_view bytes,
                                                      std::string_view encoding);

}  // namespace velmora
