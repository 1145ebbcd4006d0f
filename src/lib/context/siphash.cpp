/*
 * Implements SipHash. absorb mixes the keys with the reference's initialization constants,
 * compresses the data in 8-byte little-endian words with c_rounds rounds each, folds in a final
 * block and runs d_rounds rounds. The 64-bit forms XOR the four state words; the 128-bit form does
 * so once, then perturbs v1 and runs three more rounds for the second half.
 */
#include "context/siphash.h"

#include <bit>
#include <cstring>

namespace tc {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() noexcept {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void rounds(int n) noexcept {
    for (int i = 0; i < n; ++i) round();
  }
  std::uint64_t sum() const noexcept { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t load_le(const unsigned char* p, std::size_t n) noexcept {
  std::uint64_t word = 0;
  // Assembles the word byte by byte, so the result does not depend on the host's byte order; n is
  // at most 8.
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

// Compression and the first finalization; `wide` selects the 128-bit mode.
State absorb(std::uint64_t k0, std::uint64_t k1, std::string_view data, int c_rounds, int d_rounds,
             bool wide) noexcept {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t full = data.size() / 8 * 8;
  for (std::size_t i = 0; i < full; i += 8) {
    const std::uint64_t m = load_le(p + i, 8);
    s.v3 ^= m;
    s.rounds(c_rounds);
    s.v0 ^= m;
  }
  // The last block holds the length's low byte in its top byte, with the 0 to 7 leftover bytes
  // below it. For 11 bytes, one full word is compressed, and b is 11 << 56 over the last 3 bytes.
  const std::uint64_t b =
      (std::uint64_t{data.size()} << 56) | load_le(p + full, data.size() - full);
  s.v3 ^= b;
  s.rounds(c_rounds);
  s.v0 ^= b;
  // The 128-bit mode marks v1 with 0xee at the start and uses 0xee here instead of 0xff, so its
  // first half differs from the 64-bit hash.
  s.v2 ^= wide ? 0xee : 0xff;
  s.rounds(d_rounds);
  return s;
}

}  // namespace

std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept {
  return absorb(k0, k1, data, 1, 3, false).sum();
}

std::uint64_t siphash24_64(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept {
  return absorb(k0, k1, data, 2, 4, false).sum();
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept {
  State s = absorb(k0, k1, data, 1, 3, true);
  SipHash128 out{};
  out.first = s.sum();
  s.v1 ^= 0xdd;
  s.rounds(3);
  out.second = s.sum();
  return out;
}

}  // namespace tc
