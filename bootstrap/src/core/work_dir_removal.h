#pragma once

#include <string_view>

#include "base/error.h"
#include "os/os.h"

namespace velmora {

// Removes the work directory with everything in it. A file there may still be
// held for a moment after the installer has ended (by the Java process on its
// way out, or by a virus scanner looking at the new archive), so a failed
// removal is tried again after short pauses, about five seconds in all, before
// the last failure is returned.
Status remove_work_dir(Os& os, std::string_view dir);

}  // namespace velmora
