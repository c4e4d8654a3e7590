#pragma once

// Reading helpers shared by the runtime index and the manifest.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "download/runtime_index.h"
#include "json/json_reader.h"

namespace velmora {

// One member of a record and how to read its value.
struct RecordField {
  std::string_view name;
  std::function<bool(json::Reader&)> read;
  // A member that may be missing: its target then keeps the default it holds.
  bool optional = false;
};

// The fields of one record being read: finds the field of a member, reads
// it at most once and reports the first required field never read, in the
// order the fields are listed.
class RecordFields {
 public:
  explicit RecordFields(std::initializer_list<RecordField> fields)
      : fields_(fields), seen_(fields_.size(), false) {}

  // Whether the record names a member called `key`.
  bool names(std::string_view key) const { return index_of(key) < fields_.size(); }
  // Reads the value of member `key`, which the record names, where the
  // reader stands; a second member of the same name fails as a duplicate.
  bool read(json::Reader& reader, std::string_view key);
  // Fails with "missing field" for the first required field not read.
  bool check_complete(json::Reader& reader) const;

 private:
  std::size_t index_of(std::string_view key) const;

  std::vector<RecordField> fields_;
  std::vector<bool> seen_;
};

// Reads an object as a record (`expected` names it in type errors): each
// field may appear once, members it does not name are skipped, and a missing
// required field is reported in the order `fields` lists them.
bool read_record(json::Reader& reader, std::string_view expected,
                 std::initializer_list<RecordField> fields);

// Reads an object as a map; a name given twice keeps its last value.
template <typename Value, typename ReadValue>
bool read_map(json::Reader& reader, std::unordered_map<std::string, Value>& out,
              ReadValue read_value) {
  if (reader.peek() != json::Kind::object) return reader.invalid_type("a map");
  if (!reader.begin_object()) return false;
  std::string key;
  while (reader.next_member(key)) {
    Value value{};
    if (!read_value(reader, value)) return reader.close_failed('}');
    out.insert_or_assign(key, std::move(value));
  }
  if (reader.failed()) return false;
  return reader.end_object();
}

bool read_file_download_info(json::Reader& reader, FileDownloadInfo& out);

}  // namespace velmora
