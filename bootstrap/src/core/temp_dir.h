#pragma once

#include <string>

#include "base/error.h"
#include "os/os.h"

namespace velmora {

// Creates a new directory ".tmp" + 6 random characters under the user's
// temporary directory and returns its path. Names that exist already are
// redrawn; after 65536 of them it gives up with "too many temporary files
// exist". Failures read "<cause> at path <path>".
Result<std::string> make_temp_dir(Os& os);

}  // namespace velmora
