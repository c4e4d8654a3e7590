/*
 * Reads JSON objects as fixed records: read_record walks the members, hands each one the record
 * names to its field's reader through RecordFields, and skips the rest. When the members run out,
 * it checks that every required field was seen. RecordFields keeps one seen flag per field,
 * parallel to the field list, so a duplicate or missing member fails with the reader's positioned
 * error.
 */
#include "download/json_records.h"

namespace velmora {

// A linear search that returns fields_.size() for a key the record does not name; names() tests
// for that value, and read() must only get named keys.
std::size_t RecordFields::index_of(std::string_view key) const {
  std::size_t i = 0;
  while (i < fields_.size() && fields_[i].name != key) ++i;
  return i;
}

bool RecordFields::read(json::Reader& reader, std::string_view key) {
  const std::size_t i = index_of(key);
  // Checked before reading, so a duplicate's value is never read into the target.
  if (seen_[i]) return reader.fail("duplicate field `" + std::string(key) + "`");
  if (!fields_[i].read(reader)) return false;
  seen_[i] = true;
  return true;
}

bool RecordFields::check_complete(json::Reader& reader) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (!seen_[i] && !fields_[i].optional) {
      return reader.fail("missing field `" + std::string(fields_[i].name) + "`");
    }
  }
  return true;
}

bool read_record(json::Reader& reader, std::string_view expected,
                 std::initializer_list<RecordField> fields) {
  if (reader.peek() != json::Kind::object) return reader.invalid_type(expected);
  if (!reader.begin_object()) return false;
  RecordFields record(fields);
  std::string key;
  while (reader.next_member(key)) {
    const bool read = record.names(key) ? record.read(reader, key) : reader.skip_value();
    if (!read) return reader.close_failed('}');
  }
  // The loop also stops on a failure, not only at the object's end, so failed() tells the two
  // apart.
  if (reader.failed()) return false;
  // Run at the closing brace, so a missing field is reported at that position, for example column
  // 33 for a four-field object missing "e".
  if (!record.check_complete(reader)) return reader.close_failed('}');
  return reader.end_object();
}

bool read_file_download_info(json::Reader& reader, FileDownloadInfo& out) {
  // size is optional; when it is absent, out.size keeps the value it already held.
  return read_record(reader, "struct FileDownloadInfo",
                     {{"url", [&](json::Reader& r) { return r.read_string(out.url); }},
                      {"sha1", [&](json::Reader& r) { return r.read_string(out.sha1); }},
                      {"size", [&](json::Reader& r) { return r.read_size(out.size); }, true}});
}

}  // namespace velmora
