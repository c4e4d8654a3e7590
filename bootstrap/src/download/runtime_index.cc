#include "download/runtime_index.h"

#include "download/json_records.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

using json::Kind;
using json::Reader;

bool read_java_meta(Reader& reader, JavaMeta& out) {
  if (reader.peek() != Kind::object) return reader.invalid_type("struct JavaMeta");
  if (!reader.begin_object()) return false;
  bool has_manifest = false;
  std::string key;
  while (reader.next_member(key)) {
    if (key != "manifest") {
      if (!reader.skip_value()) return reader.close_failed('}');
      continue;
    }
    if (has_manifest) {
      reader.fail("duplicate field `manifest`");
      return reader.close_failed('}');
    }
    if (!read_file_download_info(reader, out.manifest)) return reader.close_failed('}');
    has_manifest = true;
  }
  if (reader.failed()) return false;
  if (!has_manifest) {
    reader.fail("missing field `manifest`");
    return reader.close_failed('}');
  }
  return reader.end_object();
}

bool read_builds(Reader& reader, std::vector<JavaMeta>& out) {
  if (reader.peek() != Kind::array) return reader.invalid_type("a sequence");
  if (!reader.begin_array()) return false;
  while (reader.next_element()) {
    JavaMeta meta;
    if (!read_java_meta(reader, meta)) return reader.close_failed(']');
    out.push_back(std::move(meta));
  }
  if (reader.failed()) return false;
  return reader.end_array();
}

// Reads an object as a map; a name given twice keeps its last value.
template <typename Value, typename ReadValue>
bool read_map(Reader& reader, std::unordered_map<std::string, Value>& out, ReadValue read_value) {
  if (reader.peek() != Kind::object) return reader.invalid_type("a map");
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

bool read_components(Reader& reader, std::unordered_map<std::string, std::vector<JavaMeta>>& out) {
  return read_map(reader, out, read_builds);
}

}  // namespace

Result<RuntimeIndex> read_runtime_index(std::string_view body) {
  Reader reader(body);
  RuntimeIndex index;
  if (!read_map(reader, index, read_components) || !reader.finish()) return reader.error();
  return index;
}

Result<FileDownloadInfo> select_manifest(const RuntimeIndex& index,
                                         const std::vector<std::string>& platforms,
                                         std::string_view component) {
  for (const std::string& platform : platforms) {
    auto components = index.find(platform);
    if (components == index.end()) continue;
    auto builds = components->second.find(std::string(component));
    if (builds == components->second.end() || builds->second.empty()) continue;
    return builds->second.front().manifest;
  }
  return Error("Couldn't find manifest for a compatible Java version");
}

}  // namespace velmora
