#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "base/error.h"
#include "download/runtime_index.h"

namespace velmora {

// The "file" variant of a manifest entry.
struct ManifestFile {
  // Download kind ("raw", ...) -> resource.
  std::unordered_map<std::string, FileDownloadInfo> downloads;
  bool executable = false;
};

// The "directory" variant of a manifest entry.
struct ManifestDirectory {};

// One entry of a runtime's file manifest, tagged by its "type" member.
struct ManifestEntry {
  using File = ManifestFile;
  using Directory = ManifestDirectory;

  std::variant<File, Directory> value;
};

// Every file and directory of one runtime build, keyed by the entry's path
// relative to the runtime's root with "/" between components.
struct Manifest {
  std::unordered_map<std::string, ManifestEntry> files;
};

// Reads a manifest; failures carry the JSON reader's message.
Result<Manifest> read_manifest(std::string_view text);

}  // namespace velmora
