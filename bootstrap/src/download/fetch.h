#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "os/http_client.h"

namespace velmora {

// The download client's settings as compiled in: the user agent
// "velmora-native-bootstrap 1.0 (<homepage>)" and the time limits.
HttpClientSettings compiled_client_settings();

// The most a document without a declared size may take (the runtime index,
// a manifest whose size the index does not give): a few MB, far above any
// real one.
inline constexpr std::uint64_t document_size_ceiling = 8ull << 20;
// The same for a runtime file whose manifest entry gives no size: above the
// largest file of any real runtime.
inline constexpr std::uint64_t file_size_ceiling = 1ull << 30;

// The body size for a resource whose document may declare its size.
inline BodySize body_size(std::optional<std::uint64_t> declared, std::uint64_t ceiling) {
  return declared ? BodySize{*declared, true} : BodySize{ceiling, false};
}

// One client per download run.
Result<std::unique_ptr<HttpClient>> build_client(
    const HttpClientSettings& settings = compiled_client_settings());

// GET and read the whole body with `read`; a body `read` rejects fails with
// "error decoding response body for url (...)" caused by the reader's message.
template <typename T>
Result<T> fetch_json(HttpClient& client, std::string_view url, Result<T> (*read)(std::string_view),
                     BodySize size = {document_size_ceiling, false}) {
  Result<HttpResponse> response = client.get(url, size);
  if (!response) return response.error();
  Result<T> value = read(response->body);
  if (!value) return http_errors::with_url(http_errors::decoding, url, value.error());
  return value;
}

// GET the whole body as text, decoded with the charset the response names.
Result<std::string> fetch_text(HttpClient& client, std::string_view url, BodySize size);

// GET the whole body as bytes.
Result<std::string> fetch_bytes(HttpClient& client, std::string_view url, BodySize size);

// The same with the SHA-1 of the bytes, worked out while they arrived;
// `reuse` lends its memory to the body.
struct FetchedBytes {
  std::string bytes;
  std::optional<Sha1Digest> sha1;
};
Result<FetchedBytes> fetch_bytes_hashed(HttpClient& client, std::string_view url, BodySize size,
                                        std::string reuse = {});

}  // namespace velmora
