#pragma once

// Reading helpers shared by the runtime index and the manifest.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "download/runtime_index.h"
#include "json/json_reader.h"

namespace velmora {

// One required member of a record and how to read its value.
struct RecordField {
  std::string_view name;
  std::function<bool(json::Reader&)> read;
  // A member that may be missing.
  bool optional = false;
};

// Reads an object as a record (`expected` names it in type errors): every
// field is required and may appear once, members it does not name are
// skipped, and a missing field is reported in the order `fields` lists them.
bool read_record(json::Reader& reader, std::string_view expected, std::initializer_list<RecordField> fields);

// Reads an object as a map; a name given twice keeps its last value.
template <typename Value, typename ReadValue>
bool read_map(json::Reader& reader, std::unordered_map<std::string, Value>& out, ReadValue read_value) {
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
