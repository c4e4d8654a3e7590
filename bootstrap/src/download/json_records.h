#pragma once

// Readers of the records shared by the runtime index and the manifest.

#include "download/runtime_index.h"
#include "json/json_reader.h"

namespace velmora {

bool read_file_download_info(json::Reader& reader, FileDownloadInfo& out);

}  // namespace velmora
