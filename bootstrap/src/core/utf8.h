#pragma once

#include <string>
#include <string_view>

namespace velmora {

bool is_valid_utf8(std::string_view bytes);

// Quoted form of possibly invalid text for messages: "..." with \" \\ and
// \xNN for bytes that are not valid UTF-8.
std::string quote_bytes(std::string_view bytes);

}  // namespace velmora
