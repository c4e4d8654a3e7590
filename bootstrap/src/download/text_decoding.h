#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A response body as UTF-8 text: decoded with the charset its content type
// names, by any label of the Encoding Standard (UTF-8 when it names none, one
// not in that table, or one the system has no converter for); a byte-order
// mark overrides that and is dropped; bytes that do not decode become U+FFFD.
// UTF-8, UTF-16, windows-1252 and x-user-defined are decoded here, the other
// encodings by the system (os/system_charset.h).
std::string decode_body_text(std::string body, std::string_view content_type);

}  // namespace velmora
