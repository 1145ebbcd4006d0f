/*
 * Splits a key's 128-bit SipHash-1-3, keyed by 0 and the table's hash key, into the three numbers
 * the slot rule uses. The rule must stay the one the table was generated with.
 */
#include "context/perfect_hash.h"

#include "context/siphash.h"

namespace tc {

PerfectHashes perfect_hashes(std::uint64_t hash_key, std::string_view key) noexcept {
  const SipHash128 h = siphash13_128(0, hash_key, key);
  return PerfectHashes{static_cast<std::uint32_t>(h.first >> 32),
                       static_cast<std::uint32_t>(h.first), static_cast<std::uint32_t>(h.second)};
}

std::size_t perfect_slot_for(std::uint64_t hash_key, std::span<const Displacement> displacements,
                             std::size_t entry_count, std::string_view key) noexcept {
  // Returning entry_count makes PerfectHashMap::find report no entry, and it avoids a modulo by
  // zero.
  if (displacements.empty() || entry_count == 0) return entry_count;
  const PerfectHashes h = perfect_hashes(hash_key, key);
  const Displacement pair = displacements[h.g % displacements.size()];
  return perfect_slot(h, pair, entry_count);
}

}  // namespace tc
