#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"

namespace velmora {

// One downloadable resource: where it lies and the SHA-1 of its bytes as
// hexadecimal text.
struct FileDownloadInfo {
  std::string url;
  std::string sha1;
  // The resource's size in bytes where the document gives it ("size"); the
  // download refuses a longer body.
  std::optional<std::uint64_t> size;
};

// One runtime build on offer.
struct JavaMeta {
  FileDownloadInfo manifest;
};

// Runtime platform name -> runtime component name -> builds in document order.
using RuntimeIndex =
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<JavaMeta>>>;

// Reads the whole index; any value of the wrong shape anywhere fails it with
// the JSON reader's message.
Result<RuntimeIndex> read_runtime_index(std::string_view body);

// The first build of `component` under the first of `platforms` that offers
// one, or "Couldn't find manifest for a compatible Java version".
Result<FileDownloadInfo> select_manifest(const RuntimeIndex& index,
                                         const std::vector<std::string>& platforms,
                                         std::string_view component);

}  // namespace velmora
