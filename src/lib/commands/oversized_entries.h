// The entries of a TIFF structure that claim more data than any camera
// writes, found by walking its directories before the EXIF reader reads
// them. Pure functions, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tc {

// The largest entries cameras write are maker notes (up to a few hundred
// KB), ICC profiles and XMP packets (a few KB from a camera), DNG private
// data and profile tables (well under 1 MB); a JPEG's whole EXIF data fits
// in 64 KB. The reader copies an entry's data several times and prints
// every byte as up to four characters, so each MiB kept costs ~15 MB and
// ~40 ms.
inline constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{4} << 20;
// All entries together, so that many entries just under the bound (or
// many pointing at the same data) cost no more than a few such entries.
inline constexpr std::uint64_t kMaxEntriesBytes = std::uint64_t{6} << 20;

struct OversizedEntry {
  std::size_t entry_at;  // offset of its 12 bytes in the file
  std::uint16_t tag;
  std::uint64_t bytes;   // the data it claims (a maker note: its entry's)
};

// The entries, in the order the walk meets them, whose data lies inside
// `tiff` and is over kMaxEntryBytes, or would take the sum of the data of
// the entries met so far over kMaxEntriesBytes. Walks the directories the
// reader reads: the chain from the first directory, sub-directories (0x014a),
// Exif, GPS and Interoperability. The thumbnail's data in the second
// directory (0x0201 with 0x0202, 0x0111 with 0x0117), which the reader
// copies too, counts as the data of 0x0201 or 0x0111. A maker note (0x927c)
// is found when an entry of its directory, where the reader looks for it by
// the maker's header or the Make, claims more than kMaxEntryBytes (deeper
// directories of maker notes are not walked). Empty for a damaged
// structure: the reader then finds the damage itself.
// REQUIRES: `tiff` begins with a TIFF header (II*\0 or MM\0*).
std::vector<OversizedEntry> find_oversized_entries(
    std::span<const std::uint8_t> tiff);

// Makes the reader skip the entry, as it skips entries whose count is
// invalid: writes that count over the entry's count, in the file's byte
// order. `entry` is the entry's 12 bytes.
void mark_entry_skipped(std::uint8_t* entry);

}  // namespace tc
