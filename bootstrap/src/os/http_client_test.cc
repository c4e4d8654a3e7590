#include "os/http_client.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Whether a body is still encoded and which length it must have, for each
// shape the headers can take once the system is done with them.
TEST(BodyFraming, DoesNotDependOnTheSystemKeepingContentEncoding) {
  struct Case {
    bool system_decodes;
    std::string encoding;
    std::optional<std::uint64_t> length;
    std::optional<std::uint64_t> exact;
    bool undecodable;
  };
  const Case cases[] = {
      // Decoded by the system, header kept: the length counted encoded bytes.
      {true, "gzip", 100, std::nullopt, false},
      {true, " Deflate ", 100, std::nullopt, false},
      // Decoded by the system, header dropped: the same body, the same answer.
      {true, "", 100, std::nullopt, false},
      // Not decoded by anyone: plain bodies have their announced length ...
      {false, "", 100, 100, false},
      {false, "identity", 100, 100, false},
      {false, "", std::nullopt, std::nullopt, false},
      // ... and encoded ones cannot be used.
      {false, "gzip", 100, std::nullopt, true},
      {true, "br", 100, std::nullopt, true},
  };
  for (const Case& c : cases) {
    BodyFraming framing = body_framing(c.system_decodes, c.encoding, c.length);
    EXPECT_EQ(framing.exact_length, c.exact) << c.system_decodes << " '" << c.encoding << "'";
    EXPECT_EQ(framing.undecodable, c.undecodable) << c.system_decodes << " '" << c.encoding << "'";
  }
}

}  // namespace
}  // namespace velmora
