#include "os/http_client.h"

#include <algorithm>
#include <cctype>

namespace velmora {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

BodyFraming body_framing(bool system_decodes, std::string_view content_encoding,
                         std::optional<std::uint64_t> content_length) {
  std::string_view coding = trimmed(content_encoding);
  if (!coding.empty() && !iequals(coding, "identity")) {
    bool decodable =
        iequals(coding, "gzip") || iequals(coding, "x-gzip") || iequals(coding, "deflate");
    // Decoded by the system: the length counted the encoded bytes.
    if (system_decodes && decodable) return {};
    return {std::nullopt, true};
  }
  // No encoding named. A system that decodes may have dropped the header
  // after decoding, so the length may count encoded bytes; such a system
  // knows the wire's length itself and reports a transfer that broke off.
  if (system_decodes) return {};
  return {content_length, false};
}

bool is_valid_header_value(std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

}  // namespace velmora

namespace velmora {

BodyPace::BodyPace(const HttpClientSettings& settings, Clock::time_point head_at)
    : stall_(settings.body_stall),
      floor_after_(settings.body_floor_after),
      floor_(settings.body_floor_bytes_per_second),
      head_at_(head_at),
      last_piece_(head_at) {}

void BodyPace::received(std::uint64_t bytes, Clock::time_point now) {
  if (bytes == 0) return;
  received_ += bytes;
  last_piece_ = now;
}

BodyPace::Clock::time_point BodyPace::deadline() const {
  Clock::time_point stalled = last_piece_ + stall_;
  if (floor_ == 0) return stalled;
  // The average since the head stays at or above the floor until the
  // received bytes would have taken longer than this at the floor's rate.
  // Split so that no product can overflow for any body size.
  std::uint64_t earned_ms = received_ / floor_ * 1000 + received_ % floor_ * 1000 / floor_;
  auto allowed = std::max<std::chrono::milliseconds>(
      floor_after_, std::chrono::milliseconds(static_cast<std::int64_t>(earned_ms)));
  return std::min(stalled, head_at_ + allowed);
}

}  // namespace velmora
