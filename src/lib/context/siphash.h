// SipHash-1-3 (one compression round, three finalization rounds) as the
// reference defines it, in its 64-bit and 128-bit output modes. Pure functions.
#pragma once

#include <cstdint>
#include <string_view>

namespace tc {

struct SipHash128 {
  std::uint64_t first;   // the first 8 output bytes, read little-endian
  std::uint64_t second;  // the last 8 output bytes, read little-endian
};

std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept;
// SipHash-2-4, 64-bit: the reference's own variant, to check the shared core.
std::uint64_t siphash24_64(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept;
SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept;

}  // namespace tc
