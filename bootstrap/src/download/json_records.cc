#include "download/json_records.h"

#include <vector>

namespace velmora {

bool read_record(json::Reader& reader, std::string_view expected, std::initializer_list<RecordField> fields) {
  if (reader.peek() != json::Kind::object) return reader.invalid_type(expected);
  if (!reader.begin_object()) return false;
  std::vector<bool> seen(fields.size());
  std::string key;
  while (reader.next_member(key)) {
    std::size_t i = 0;
    while (i < fields.size() && fields.begin()[i].name != key) ++i;
    if (i == fields.size()) {
      if (!reader.skip_value()) return reader.close_failed('}');
      continue;
    }
    if (seen[i]) {
      reader.fail("duplicate field `" + key + "`");
      return reader.close_failed('}');
    }
    if (!fields.begin()[i].read(reader)) return reader.close_failed('}');
    seen[i] = true;
  }
  if (reader.failed()) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && !fields.begin()[i].optional) {
      reader.fail("missing field `" + std::string(fields.begin()[i].name) + "`");
      return reader.close_failed('}');
    }
  }
  return reader.end_object();
}

bool read_file_download_info(json::Reader& reader, FileDownloadInfo& out) {
  return read_record(reader, "struct FileDownloadInfo",
                     {{"url", [&](json::Reader& r) { return r.read_string(out.url); }},
                      {"sha1", [&](json::Reader& r) { return r.read_string(out.sha1); }},
                      {"size", [&](json::Reader& r) { return r.read_size(out.size); }, true}});
}

}  // namespace velmora
