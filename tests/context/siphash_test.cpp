#include "context/siphash.h"

#include <gtest/gtest.h>

#include <string>

#include "context/perfect_hash.h"

namespace tc {
namespace {

constexpr std::uint64_t kHashKey = 0xB33780D1DB3DCB27ULL;

TEST(SipHash, SharedCoreMatchesTheReferenceVector) {
  // The SipHash paper's example: key 00..0f, message 00..0e.
  std::string message;
  for (char c = 0; c < 15; ++c) message += c;
  EXPECT_EQ(siphash24_64(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message),
            0xa129ca6149be45e5ULL);
}

// With the pairs (0, 0) and (0, 5) over six entries, the page's keys fall to
// these pairs and slots; every one of these facts depends on SipHash-1-3's
// 128-bit mode being exactly right.
TEST(PerfectHash, KeysReachTheirKnownPairsAndSlots) {
  const Displacement pairs[] = {{0, 0}, {0, 5}};
  struct Case {
    const char* key;
    std::size_t pair;
    std::size_t slot;
  };
  const Case cases[] = {
      {"/index.html", 0, 0},
      {"/skm.jpg", 0, 1},
      {"/assets/index-BPjxvANe.css", 0, 2},
      {"/assets/index-BOqSATRK.js", 1, 3},
      {"/vite.svg", 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const PerfectHashes h = perfect_hashes(kHashKey, c.key);
    EXPECT_EQ(h.g % 2, c.pair);
    EXPECT_EQ(perfect_slot(h, pairs[c.pair], 6), c.slot);
    EXPECT_EQ(perfect_slot_for(kHashKey, pairs, 6, c.key), c.slot);
  }
  EXPECT_EQ(perfect_slot_for(kHashKey, pairs, 6, "/favicon.ico"), 5u);
  EXPECT_EQ(perfect_slot_for(kHashKey, pairs, 6, "/"), 1u);
}

TEST(PerfectHash, NoPairOrNoEntryMeansAbsent) {
  const Displacement pairs[] = {{0, 0}};
  EXPECT_EQ(perfect_slot_for(kHashKey, {}, 6, "/index.html"), 6u);
  EXPECT_EQ(perfect_slot_for(kHashKey, pairs, 0, "/index.html"), 0u);
}

TEST(PerfectHash, SlotArithmeticWrapsAt32Bits) {
  const PerfectHashes h{0, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // 2 + 0xFFFFFFFF * 3 + 0xFFFFFFFF = 2 - 4 = 0xFFFFFFFE (mod 2^32)
  EXPECT_EQ(perfect_slot(h, {3, 2}, 7), 0xFFFFFFFEu % 7);
}

}  // namespace
}  // namespace tc
