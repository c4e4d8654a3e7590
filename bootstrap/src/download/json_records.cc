#include "download/json_records.h"

namespace velmora {

bool read_file_download_info(json::Reader& reader, FileDownloadInfo& out) {
  if (reader.peek() != json::Kind::object) return reader.invalid_type("struct FileDownloadInfo");
  if (!reader.begin_object()) return false;
  bool has_url = false;
  bool has_sha1 = false;
  std::string key;
  while (reader.next_member(key)) {
    bool* seen = key == "url" ? &has_url : key == "sha1" ? &has_sha1 : nullptr;
    if (seen == nullptr) {
      if (!reader.skip_value()) return reader.close_failed('}');
      continue;
    }
    if (*seen) {
      reader.fail("duplicate field `" + key + "`");
      return reader.close_failed('}');
    }
    if (!reader.read_string(seen == &has_url ? out.url : out.sha1)) return reader.close_failed('}');
    *seen = true;
  }
  if (reader.failed()) return false;
  if (!has_url) reader.fail("missing field `url`");
  else if (!has_sha1) reader.fail("missing field `sha1`");
  if (reader.failed()) return reader.close_failed('}');
  return reader.end_object();
}

}  // namespace velmora
