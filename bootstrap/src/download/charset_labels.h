#pragma once

#include <optional>
#include <string_view>

namespace velmora {

// The encoding a charset label names, by the table of labels that web
// clients share (the WHATWG Encoding Standard): its canonical name, such as
// "ISO-8859-2" for "latin2" or "Shift_JIS" for "sjis". Case and surrounding
// white space do not matter. None for a label the table lacks.
std::optional<std::string_view> encoding_for_label(std::string_view label);

}  // namespace velmora
