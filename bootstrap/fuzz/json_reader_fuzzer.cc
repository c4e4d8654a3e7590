// libFuzzer target for the JSON reading of the runtime index and manifest:
// any input must end in a value or a positioned error, never in a crash,
// a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "download/manifest.h"
#include "download/runtime_index.h"
#include "json/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  velmora::Result<velmora::RuntimeIndex> index = velmora::read_runtime_index(text);
  if (!index && index.error().message().find(" at line ") == std::string::npos) __builtin_trap();

  velmora::Result<velmora::Manifest> manifest = velmora::read_manifest(text);
  if (!manifest && manifest.error().message().find(" at line ") == std::string::npos) __builtin_trap();

  velmora::json::Reader reader(text);
  if (reader.skip_value()) reader.finish();
  return 0;
}
