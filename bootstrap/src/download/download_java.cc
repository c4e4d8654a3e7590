#include "download/download_java.h"

namespace velmora {

// Placeholder until the runtime download lands: the run reports this like
// any other failure.
Result<std::string> download_java(Os&, std::string_view) {
  return Error("downloading a Java runtime is not available in this build");
}

}  // namespace velmora
