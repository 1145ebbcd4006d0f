// The built page compiled into the executable: every file of dist/ under its
// key ("/" + its path, e.g. "/assets/index-BOqSATRK.js") as one Brotli stream,
// with the content-security-policy hash-sources of the page scripts. The data
// is read-only and generated at build time; a table is a small record of views
// into it, cheap to copy and safe to use from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "context/perfect_hash.h"

namespace tc {

// A perfect-hash map: each key sits in the one slot it hashes to.
template <typename V>
struct PerfectHashMap {
  struct Entry {
    std::string_view key;
    V value;
  };
  std::uint64_t hash_key = 0;
  std::span<const Displacement> displacements;
  std::span<const Entry> entries;  // in slot order

  // The entry whose key is `key` byte for byte, or nullptr. One probe.
  const Entry* find(std::string_view key) const noexcept {
    const std::size_t slot = perfect_slot_for(hash_key, displacements, entries.size(), key);
    if (slot >= entries.size() || entries[slot].key != key) return nullptr;
    return &entries[slot];
  }
};

enum class HashKind { kScript, kStyle };  // extends "script-src" / "style-src"

struct HashEntry {
  HashKind kind;
  std::string_view source;  // "'sha256-" + Base64 of the digest + "'"
};

using Bytes = std::vector<std::uint8_t>;
using StoredFile = std::span<const std::uint8_t>;  // a Brotli stream

struct EmbeddedFileTable {
  PerfectHashMap<StoredFile> file_map;
  std::span<const HashEntry> global_script_hashes;
  PerfectHashMap<std::span<const HashEntry>> page_script_hashes;

  // The table's hook for the shell's start, kept in its interface; the table
  // has nothing to set up, so the shell does not call it.
  void setup() const noexcept {}

  // The file's bytes, decompressed into a new buffer the caller owns; nothing
  // when the key is absent (exact match, no fallbacks) or its stream does not
  // decode.
  std::optional<Bytes> lookup(std::string_view key) const;

  // Every file as (key, stored Brotli bytes) in slot order; views into the
  // table's static data.
  std::vector<std::pair<std::string_view, StoredFile>> list_entries() const;

  // The global hash entries, then those of `page_key` (if it has any).
  std::vector<HashEntry> hashes_for_page(std::string_view page_key) const;
};

// Decodes one complete Brotli stream through 4,096-byte buffers; nothing on a
// decoding error or a truncated stream.
std::optional<Bytes> brotli_decode(std::span<const std::uint8_t> stored);

// The table generated from dist/ at build time; its data lives for the whole
// process.
EmbeddedFileTable generated_embedded_file_table();

}  // namespace tc
