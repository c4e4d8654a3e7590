#include "base/random_name.h"

namespace velmora {

std::string random_name(std::size_t length, const RandomSource& random) {
  constexpr std::uint32_t kSize = kNameAlphabet.size();
  // Values at or above the largest multiple of 62 are redrawn, so that no
  // character is more likely than another.
  constexpr std::uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kSize);
  std::string name;
  name.reserve(length);
  while (name.size() < length) {
    const std::uint32_t value = random();
    if (value >= kLimit) continue;
    name.push_back(kNameAlphabet[value % kSize]);
  }
  return name;
}

}  // namespace velmora
