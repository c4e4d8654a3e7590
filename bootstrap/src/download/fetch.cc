/*
 * Builds the download client from compiled-in settings and wraps its GET in three readers:
 * charset-decoded text, raw bytes, and bytes with the SHA-1 the client worked out while receiving.
 * Each reader passes a failed request's error on unchanged and otherwise moves the body out of the
 * response.
 */
#include "download/fetch.h"

#include "download/settings.h"
#include "download/text_decoding.h"

namespace velmora {

HttpClientSettings compiled_client_settings() {
  HttpClientSettings settings;
  // build_client refuses a user agent that is no valid header value, such as one holding a
  // newline, so the homepage setting must stay free of such characters.
  settings.user_agent = std::string("velmora-native-bootstrap 1.0 (") + settings::homepage + ")";
  settings.head_timeout = std::chrono::milliseconds(settings::http_head_timeout_ms);
  settings.body_stall = std::chrono::milliseconds(settings::http_body_stall_ms);
  settings.body_floor_after = std::chrono::milliseconds(settings::http_body_floor_after_ms);
  settings.body_floor_bytes_per_second = settings::http_body_floor_bytes_per_second;
  // The tests follow ten hops to the body and fail an eleventh with "too many redirects".
  settings.max_redirects = 10;
  return settings;
}

Result<std::unique_ptr<HttpClient>> build_client(const HttpClientSettings& settings) {
  return make_http_client(settings);
}

Result<std::string> fetch_text(HttpClient& client, std::string_view url, BodySize size) {
  Result<HttpResponse> response = client.get(url, size);
  if (!response) return response.error();
  // content_type carries the charset; with none, the text is read as UTF-8 and a leading
  // byte-order mark is dropped.
  return decode_body_text(std::move(response->body), response->content_type);
}

Result<std::string> fetch_bytes(HttpClient& client, std::string_view url, BodySize size) {
  Result<HttpResponse> response = client.get(url, size);
  if (!response) return response.error();
  return std::move(response->body);
}

Result<FetchedBytes> fetch_bytes_hashed(HttpClient& client, std::string_view url, BodySize size,
                                        std::string reuse) {
  // `reuse` lends its memory to the body the client fills.
  Result<HttpResponse> response = client.get(url, size, std::move(reuse));
  if (!response) return response.error();
  // sha1 is optional and is copied as the client gave it, not recomputed here.
  return FetchedBytes{std::move(response->body), response->body_sha1};
}

}  // namespace velmora
