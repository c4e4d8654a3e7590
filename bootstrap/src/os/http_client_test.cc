#include "os/http_client.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora {
namespace {

// When a body fails under the default limits (30 s stall, 16 KiB/s after
// 30 s), given the pieces that arrived: {seconds after the head, bytes}.
TEST(BodyPace, AStalledOrCrawlingBodyFailsAndASteadyOneGoesOn) {
  using std::chrono::seconds;
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint64_t>> pieces;
    int fails_at;  // seconds after the head
  };
  const std::vector<Case> cases = {
      {"nothing after the head", {}, 30},
      {"a burst, then silence", {{5, 10'000'000}}, 35},
      {"one byte a second", {{1, 1}, {2, 1}, {3, 1}, {29, 1}}, 30},
      // 20 kB/s for a minute keeps above the floor: the next deadline is the
      // stall limit after the last piece or the floor's, whichever is first.
      {"20 kB every second for a minute", {}, 0},
      {"1 MB in the first second, then silence", {{1, 1'048'576}}, 31},
  };
  HttpClientSettings settings;
  for (const Case& c : cases) {
    auto head = BodyPace::Clock::time_point{} + seconds(1000);
    BodyPace pace(settings, head);
    if (c.fails_at == 0) {
      for (int s = 1; s <= 60; ++s) {
        pace.received(20000, head + seconds(s));
        EXPECT_FALSE(pace.failed(head + seconds(s) + std::chrono::milliseconds(999))) << s;
      }
      continue;
    }
    for (auto [at, bytes] : c.pieces) pace.received(bytes, head + seconds(at));
    EXPECT_EQ(pace.deadline(), head + seconds(c.fails_at)) << c.what;
  }
}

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
