/*
 * Feeds random_name fixed or counting sources to check the index mapping, the redraw of biased
 * values and that all 62 characters and only they come out.
 */
#include "base/random_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {
namespace {

// Cycles through the values; the lambda's call operator is const, so the position lives behind a
// shared pointer.
RandomSource sequence(std::vector<std::uint32_t> values) {
  auto next = std::make_shared<std::size_t>(0);
  return [values = std::move(values), next] { return values[(*next)++ % values.size()]; };
}

TEST(RandomName, MapsValuesOntoTheAlphabet) {
  EXPECT_EQ(random_name(4, sequence({0, 25, 26, 61})), "AZa9");
  // 62 wraps to 'A' and 114 to '0', the 53rd character, since 114 % 62 is 52.
  EXPECT_EQ(random_name(2, sequence({62, 62 + 52})), "A0");
  EXPECT_EQ(random_name(0, sequence({1})), "");
}

TEST(RandomName, RedrawsValuesThatWouldBiasTheAlphabet) {
  // UINT32_MAX lies in the incomplete last block of 62 and must be skipped.
  EXPECT_EQ(random_name(1, sequence({UINT32_MAX, 1})), "B");
}

TEST(RandomName, EveryCharacterIsReachableAndNothingElse) {
  std::uint32_t counter = 0;
  const std::string name = random_name(62 * 3, [&] { return counter++; });
  std::array<int, 256> seen{};
  for (char c : name) seen[static_cast<unsigned char>(c)]++;
  for (char c : kNameAlphabet) EXPECT_EQ(seen[static_cast<unsigned char>(c)], 3) << c;
}

}  // namespace
}  // namespace velmora
