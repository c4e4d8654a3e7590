#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A response body as UTF-8 text: decoded with the charset its content type
// names (UTF-8 when none, or one not known here); a byte-order mark overrides
// that and is dropped; bytes that do not decode become U+FFFD.
std::string decode_body_text(std::string body, std::string_view content_type);

}  // namespace velmora
