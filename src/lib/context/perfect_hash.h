// The perfect-hash rule shared by the build-time table generator and the run
// time lookup: a key's displacement pair and its slot. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tc {

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

// The three 32-bit numbers a key hashes to.
struct PerfectHashes {
  std::uint32_t g;   // picks the displacement pair
  std::uint32_t f1;  // multiplied by d1
  std::uint32_t f2;  // added to d2
};

PerfectHashes perfect_hashes(std::uint64_t hash_key, std::string_view key) noexcept;

// Slot of hashes `h` under `pair` in a table of `entry_count` entries.
// REQUIRES: entry_count > 0
inline std::size_t perfect_slot(const PerfectHashes& h, Displacement pair,
                                std::size_t entry_count) noexcept {
  const std::uint32_t mixed = pair.d2 + h.f1 * pair.d1 + h.f2;  // mod 2^32
  return mixed % entry_count;
}

// The slot `key` reaches, or entry_count when there is no displacement pair
// or no entry.
std::size_t perfect_slot_for(std::uint64_t hash_key, std::span<const Displacement> displacements,
                             std::size_t entry_count, std::string_view key) noexcept;

}  // namespace tc
