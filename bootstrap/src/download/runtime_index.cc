/*
 * Parses the runtime index JSON into platform, then component, then builds, and picks one build's
 * manifest for an ordered list of platforms. Records and maps are read through read_record and
 * read_map. Only the array of builds is walked here element by element. select_manifest works on
 * the index once it has been read in full and never touches JSON.
 */
#include "download/runtime_index.h"

#include "download/json_records.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

using json::Kind;
using json::Reader;

bool read_java_meta(Reader& reader, JavaMeta& out) {
  return read_record(
      reader, "struct JavaMeta",
      {{"manifest", [&](Reader& r) { return read_file_download_info(r, out.manifest); }}});
}

bool read_builds(Reader& reader, std::vector<JavaMeta>& out) {
  if (reader.peek() != Kind::array) return reader.invalid_type("a sequence");
  if (!reader.begin_array()) return false;
  while (reader.next_element()) {
    JavaMeta meta;
    // Any element that fails stops the whole sequence, so one bad build makes the index
    // unreadable.
    if (!read_java_meta(reader, meta)) return reader.close_failed(']');
    out.push_back(std::move(meta));
  }
  // The loop also ends on a fault, so failed() is checked before end_array to keep that fault from
  // being overwritten.
  if (reader.failed()) return false;
  return reader.end_array();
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
    // `component` is a string_view, so a std::string key is built for the inner map's find.
    auto builds = components->second.find(std::string(component));
    // An empty build list counts as absent: for example, windows-x64 with [] falls through to
    // windows-x86.
    if (builds == components->second.end() || builds->second.empty()) continue;
    return builds->second.front().manifest;
  }
  return Error("Couldn't find manifest for a compatible Java version");
}

}  // namespace velmora
