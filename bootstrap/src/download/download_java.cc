#include "download/download_java.h"

#include "base/log.h"
#include "download/entry_name.h"
#include "download/fetch.h"
#include "download/manifest.h"
#include "download/runtime_index.h"
#include "download/runtime_layout.h"
#include "download/settings.h"
#include "download/verify_sha1.h"

namespace velmora {
namespace {

constexpr std::string_view runtime_component = kRuntimeComponent;
constexpr std::string_view index_path =
    "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";

// `buffer` carries the memory of one body to the next, so the pages of the
// largest file so far are mapped once per run instead of once per file.
Status write_entry_file(Os& os, HttpClient& client, const std::string& entry_path,
                        const ManifestEntry::File& file, std::string& buffer) {
  auto raw = file.downloads.find("raw");
  if (raw == file.downloads.end())
    return Error("Couldn't find a way to download file " + entry_path);
  LOG_INFO("Downloading file from " + raw->second.url + " to " + entry_path);
  // A body longer than the entry declares is wrong whatever it holds.
  Result<FetchedBytes> fetched = fetch_bytes_hashed(
      client, raw->second.url, body_size(raw->second.size, file_size_ceiling), std::move(buffer));
  if (!fetched) return fetched.error();
  struct GiveBack {
    std::string& from;
    std::string& to;
    ~GiveBack() { to = std::move(from); }
  } give_back{fetched->bytes, buffer};
  // A body that fails its digest (an error page, say) is never written.
  Status verified = fetched->sha1 ? verify_sha1(*fetched->sha1, raw->second.sha1)
                                  : verify_sha1(fetched->bytes, raw->second.sha1);
  if (!verified) return verified;
  std::string parent(os.parent(entry_path));
  LOG_INFO("Ensuring that " + parent + " exists");
  if (Status created = os.create_dir_all(parent); !created) return created;
  if (Status written = os.write_file(entry_path, fetched->bytes); !written) return written;
  // Windows needs no flag; POSIX will not start bin/java without it.
  if (file.executable && os.kind() == OsKind::posix) return os.set_executable(entry_path);
  return Ok{};
}

}  // namespace

RuntimeSource compiled_runtime_source(OsKind kind) {
  RuntimeSource source;
  source.meta_base = settings::runtime_meta_base;
  source.platforms = runtime_platform_names(kind);
  source.java_path = {"bin", std::string(java_executable_name(kind))};
  source.client = compiled_client_settings();
  return source;
}

Result<std::string> download_java(Os& os, std::string_view work_dir) {
  return download_java(os, work_dir, compiled_runtime_source(os.kind()));
}

Result<std::string> download_java(Os& os, std::string_view work_dir, const RuntimeSource& source) {
  Result<std::unique_ptr<HttpClient>> client = build_client(source.client);
  if (!client) return client.error();

  std::string index_url = source.meta_base + std::string(index_path);
  LOG_INFO("Going to get java meta from " + index_url + " for runtime " +
           std::string(runtime_component) + " for architectures " +
           platform_names_text(source.platforms));
  Result<RuntimeIndex> index = fetch_json(**client, index_url, read_runtime_index);
  if (!index) return index.error();
  Result<FileDownloadInfo> chosen = select_manifest(*index, source.platforms, runtime_component);
  if (!chosen) return chosen.error();

  LOG_INFO("Going to get java manifest from " + chosen->url);
  Result<std::string> manifest_text =
      fetch_text(**client, chosen->url, body_size(chosen->size, document_size_ceiling));
  if (!manifest_text) return manifest_text.error();
  if (Status verified = verify_sha1(*manifest_text, chosen->sha1); !verified)
    return verified.error();
  Result<Manifest> manifest = read_manifest(*manifest_text);
  if (!manifest) return manifest.error();

  // Every name is checked before anything is fetched or created, so a
  // hostile manifest leaves nothing behind at all.
  for (const auto& [name, entry] : manifest->files) {
    if (Status safe = check_entry_name(name); !safe) return safe.error();
  }

  std::string runtime_dir = os.join(work_dir, runtime_component);
  std::string buffer;
  for (const auto& [name, entry] : manifest->files) {
    std::string entry_path = os.join(runtime_dir, name);
    if (std::holds_alternative<ManifestEntry::Directory>(entry.value)) {
      LOG_INFO("Creating dir " + entry_path);
      if (Status created = os.create_dir_all(entry_path); !created) return created.error();
      continue;
    }
    Status written = write_entry_file(os, **client, entry_path,
                                      std::get<ManifestEntry::File>(entry.value), buffer);
    if (!written) return written.error();
  }

  LOG_INFO("Finished downloading java to " + runtime_dir);
  std::string java = runtime_dir;
  for (const std::string& component : source.java_path) java = os.join(java, component);
  return java;
}

}  // namespace velmora
