// libFuzzer target for the reading of the runtime index and manifest (and
// the text decoding and entry name check that also take network input):
// any input must end in a value or a positioned error, never in a crash,
// a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/entry_name.h"
#include "download/manifest.h"
#include "download/runtime_index.h"
#include "download/text_decoding.h"
#include "json/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  velmora::Result<velmora::RuntimeIndex> index = velmora::read_runtime_index(text);
  if (!index && index.error().message().find(" at line ") == std::string::npos) __builtin_trap();

  velmora::Result<velmora::Manifest> manifest = velmora::read_manifest(text);
  if (!manifest && manifest.error().message().find(" at line ") == std::string::npos)
    __builtin_trap();

  velmora::json::Reader reader(text);
  if (reader.skip_value()) reader.finish();
  velmora::json::Reader checking(text);
  if (checking.check_value()) checking.finish();

  // The other two readers of network input on the way: body text decoding
  // and the entry name check.
  for (const char* type : {"application/json", "text/plain; charset=utf-16le",
                           "text/plain; charset=utf-16be", "text/plain; charset=windows-1252"}) {
    velmora::decode_body_text(std::string(text), type);
  }
  (void)velmora::check_entry_name(text);
  return 0;
}
