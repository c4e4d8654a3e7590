#pragma once

#include <string_view>

#include "base/error.h"

namespace velmora {

// Manifest entry names come from the network and become paths below the
// runtime directory. Only relative names made of plain components pass:
// no leading separator (root or UNC), no drive or stream colon, no empty,
// "." or ".." components (nor ones Windows would shorten to those), no
// Windows device names (CON, NUL, COM1, ...), with "/" and "\" both taken as
// separators. The error names the entry.
Status check_entry_name(std::string_view name);

}  // namespace velmora
