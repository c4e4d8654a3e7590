#include "download/manifest.h"

#include <optional>
#include <utility>
#include <vector>

#include "download/json_records.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

using json::Kind;
using json::Reader;

using Members = std::vector<std::pair<std::string, Reader::Mark>>;

bool read_downloads(Reader& reader, std::unordered_map<std::string, FileDownloadInfo>& out) {
  return read_map(reader, out, read_file_download_info);
}

// The members of a "file" entry other than its tag, read again from where
// the first pass found them.
bool read_file_members(Reader& reader, const Members& members, ManifestEntry::File& out) {
  RecordFields fields({{"downloads", [&](Reader& r) { return read_downloads(r, out.downloads); }},
                       {"executable", [&](Reader& r) { return r.read_bool(out.executable); }}});
  for (const auto& [key, where] : members) {
    if (!fields.names(key)) continue;
    reader.rewind(where);
    if (!fields.read(reader, key)) return false;
  }
  return fields.check_complete(reader);
}

// An internally tagged entry: the "type" member may come anywhere, so the
// first pass finds it (and checks the syntax of everything) while noting
// where each other member starts; the chosen variant then reads those
// members as buffered content, whose faults are placed by the enclosing map.
bool read_entry(Reader& reader, ManifestEntry& out) {
  if (reader.peek() != Kind::object)
    return reader.invalid_type("internally tagged enum ManifestEntry");
  if (!reader.begin_object()) return false;
  std::optional<bool> is_file;
  Members members;
  std::string key;
  while (reader.next_member(key)) {
    if (key != "type") {
      members.emplace_back(key, reader.mark());
      // Kept to be read by the variant, so checked as a read would.
      if (!reader.check_value()) return reader.close_failed('}');
      continue;
    }
    if (is_file) {
      reader.fail("duplicate field `type`");
      return reader.close_failed('}');
    }
    std::string tag;
    if (!reader.read_string(tag, "variant identifier")) return reader.close_failed('}');
    if (tag != "file" && tag != "directory") {
      reader.fail("unknown variant `" + tag + "`, expected `file` or `directory`");
      reader.place_failure();
      return false;
    }
    is_file = tag == "file";
  }
  if (reader.failed()) return false;
  if (!is_file) {
    reader.fail("missing field `type`");
    return reader.close_failed('}');
  }
  if (!reader.end_object()) return false;
  if (!*is_file) {
    out.value = ManifestEntry::Directory{};
    return true;
  }
  Reader::Mark end = reader.mark();
  ManifestEntry::File file;
  reader.set_buffered(true);
  bool ok = read_file_members(reader, members, file);
  reader.set_buffered(false);
  reader.rewind(end);
  if (ok) out.value = std::move(file);
  return ok;
}

bool read_manifest_record(Reader& reader, Manifest& out) {
  return read_record(reader, "struct Manifest",
                     {{"files", [&](Reader& r) { return read_map(r, out.files, read_entry); }}});
}

}  // namespace

Result<Manifest> read_manifest(std::string_view text) {
  Reader reader(text);
  Manifest manifest;
  if (!read_manifest_record(reader, manifest) || !reader.finish()) return reader.error();
  return manifest;
}

}  // namespace velmora
