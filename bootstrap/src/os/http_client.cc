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
