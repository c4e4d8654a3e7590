#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "os/sha1.h"

namespace velmora {

// How the download client behaves; fixed when it is built.
struct HttpClientSettings {
  std::string user_agent;
  // Waiting for a response head, from the moment the request is handed over
  // (redirects included).
  std::chrono::milliseconds head_timeout{30000};
  // A body must keep moving: it fails when nothing arrives for `body_stall`,
  // or when, once `body_floor_after` has passed since its head, its average
  // rate since the head is below `body_floor_bytes_per_second`. A slow line
  // that keeps going finishes however long the body takes.
  std::chrono::milliseconds body_stall{30000};
  std::chrono::milliseconds body_floor_after{30000};
  std::uint64_t body_floor_bytes_per_second = 16384;
  int max_redirects = 10;
};

// The pace rule of one body, counted from its head; both layers feed it
// every piece as it arrives.
class BodyPace {
 public:
  using Clock = std::chrono::steady_clock;
  BodyPace(const HttpClientSettings& settings, Clock::time_point head_at);
  void received(std::uint64_t bytes, Clock::time_point now);
  // The moment the body fails unless more of it arrives first.
  Clock::time_point deadline() const;
  bool failed(Clock::time_point now) const { return now >= deadline(); }

 private:
  std::chrono::milliseconds stall_;
  std::chrono::milliseconds floor_after_;
  std::uint64_t floor_;
  Clock::time_point head_at_;
  Clock::time_point last_piece_;
  std::uint64_t received_ = 0;
};

// How large a body may be. A body that grows past `limit` (counted after
// content decoding) fails with the decoding error; when the size was
// declared by a document, room for it is made before the first byte.
struct BodySize {
  std::uint64_t limit = 0;
  bool declared = false;
};

// A response as the download needs it. The status code is kept for
// diagnostics only; callers do not act on it.
struct HttpResponse {
  long status = 0;
  std::string content_type;
  // The whole body, content-decoded (gzip, deflate).
  std::string body;
  // SHA-1 of `body`, worked out piece by piece while it arrived (none if the
  // system's SHA-1 failed).
  std::optional<Sha1Digest> body_sha1;
};

// One HTTP client per download run: plain GET requests with "accept: */*",
// the user agent, redirects followed, the system's TLS and proxy settings,
// connections kept for reuse between requests.
//
// Failures read "builder error", "error sending request", "error following
// redirect" or "error decoding response body", followed by " for url (...)",
// with the lower-level reason as the cause.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // `reuse` lends its memory to the body (its contents are dropped), so a
  // run of large files does not map fresh pages for each of them.
  virtual Result<HttpResponse> get(std::string_view url, BodySize size, std::string reuse = {}) = 0;
};

// libcurl on POSIX (http_client_posix.cc), WinHTTP on Windows (http_client_win32.cc).
Result<std::unique_ptr<HttpClient>> make_http_client(const HttpClientSettings& settings);

// Shared by both layers.
namespace http_errors {
inline constexpr std::string_view builder = "builder error";
inline constexpr std::string_view sending = "error sending request";
inline constexpr std::string_view redirect = "error following redirect";
inline constexpr std::string_view decoding = "error decoding response body";
inline constexpr std::string_view timed_out = "operation timed out";
inline constexpr std::string_view scheme = "URL scheme is not allowed";
inline constexpr std::string_view too_many_redirects = "too many redirects";
inline constexpr std::string_view too_large = "the body is larger than expected";

inline Error with_url(std::string_view kind, std::string_view url, Error cause) {
  return Error(std::string(kind) + " for url (" + std::string(url) + ")", std::move(cause));
}
}  // namespace http_errors

// What the body a system hands over is, given whether the system decodes
// gzip and deflate itself and the response's headers as the system leaves
// them: some systems drop "content-encoding" once they decoded, others keep
// it, and "content-length" then counts the encoded bytes either way.
struct BodyFraming {
  // The body must have exactly this many bytes (a shorter one means the
  // connection closed early).
  std::optional<std::uint64_t> exact_length;
  // Still in a content encoding nobody decoded: unusable.
  bool undecodable = false;
};
BodyFraming body_framing(bool system_decodes, std::string_view content_encoding,
                         std::optional<std::uint64_t> content_length);

// True when the text may stand in a header value: no control characters
// other than horizontal tab.
bool is_valid_header_value(std::string_view text);

}  // namespace velmora
