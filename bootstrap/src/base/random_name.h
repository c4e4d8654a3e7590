#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

// Source of uniformly distributed 32-bit values. The platform layer supplies
// one backed by the system's generator; tests supply a fixed sequence.
using RandomSource = std::function<std::uint32_t()>;

// The alphabet of temporary directory and extracted archive names: A-Z, a-z, 0-9.
inline constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// `length` characters drawn uniformly from kNameAlphabet.
std::string random_name(std::size_t length, const RandomSource& random);

}  // namespace velmora
