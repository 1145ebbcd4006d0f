#include "commands/oversized_entries.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string_view>

namespace tc {
namespace {

// The reader reads no directory of more entries, nor follows more than nine
// sub-directories of one entry; the walk stops after as many directories as
// a real file has many times over.
constexpr std::uint16_t kMaxDirectoryEntries = 256;
constexpr std::uint32_t kMaxSubDirectories = 9;
constexpr std::size_t kMaxDirectories = 64;

// Bytes per value of each TIFF type; the reader takes an unknown type as 1.
std::uint64_t type_size(std::uint16_t type) {
  switch (type) {
    case 3:   // SHORT
    case 8:   // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
    case 13:  // IFD
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
    case 16:  // LONG8
    case 17:  // SLONG8
    case 18:  // IFD8
      return 8;
    default:
      return 1;
  }
}

bool is_directory_pointer(std::uint16_t tag) {
  return tag == 0x014a || tag == 0x8769 || tag == 0x8825 || tag == 0xa005;
}

class Walk {
 public:
  explicit Walk(std::span<const std::uint8_t> tiff)
      : tiff_(tiff), big_endian_(tiff[0] == 'M') {}

  std::vector<OversizedEntry> run() {
    std::deque<std::pair<std::uint32_t, int>> pending;  // offset, chain index
    pending.emplace_back(u32(4), 0);
    std::set<std::uint32_t> seen;
    while (!pending.empty() && seen.size() < kMaxDirectories) {
      const auto [at, chain] = pending.front();
      pending.pop_front();
      if (!seen.insert(at).second) continue;
      if (!fits(at, 2)) continue;
      const std::uint16_t n = u16(at);
      if (n > kMaxDirectoryEntries || !fits(at + 2, std::size_t{12} * n)) {
        continue;
      }
      const std::size_t first = at + 2;
      for (std::size_t e = first; e < first + std::size_t{12} * n; e += 12) {
        visit_entry(e, chain, first, n, &pending);
      }
      const std::size_t next_at = first + std::size_t{12} * n;
      if (chain >= 0 && fits(next_at, 4) && u32(next_at) != 0) {
        pending.emplace_back(u32(next_at), chain + 1);
      }
    }
    return std::move(found_);
  }

 private:
  void visit_entry(std::size_t e, int chain, std::size_t first,
                   std::uint16_t n,
                   std::deque<std::pair<std::uint32_t, int>>* pending) {
    const bool thumbnail_directory = chain == 1;
    const std::uint16_t tag = u16(e);
    const std::uint16_t type = u16(e + 2);
    const std::uint32_t count = u32(e + 4);
    if (count >= 0x10000000) return;  // the reader skips it itself
    const std::uint64_t bytes = count * type_size(type);
    const std::uint64_t data_at = bytes <= 4 ? e + 8 : u32(e + 8);
    if (bytes > 4 && !holds(data_at, bytes)) return;  // the reader drops it
    if (chain == 0 && tag == 0x010f && type == 2) {
      make_ = std::string_view(reinterpret_cast<const char*>(&tiff_[data_at]),
                               static_cast<std::size_t>(bytes));
    }
    if (bytes > 4 && !admit(e, tag, bytes)) return;
    // A maker note is left out whole when an entry of its own directory
    // claims too much: its bytes stay as the camera wrote them.
    if (tag == 0x927c && bytes > 4) {
      const std::uint64_t claim = maker_note_claim(
          static_cast<std::size_t>(data_at), static_cast<std::size_t>(bytes));
      if (claim > 0) {
        found_.push_back({e, tag, claim});
        return;
      }
    }
    if (is_directory_pointer(tag) && count >= 1 && type_size(type) == 4) {
      const std::uint32_t m = std::min(count, kMaxSubDirectories);
      for (std::uint32_t i = 0; i < m; ++i) {
        pending->emplace_back(u32(static_cast<std::size_t>(data_at) + 4 * i),
                              -1);
      }
    }
    if (thumbnail_directory && (tag == 0x0201 || tag == 0x0111)) {
      const std::uint16_t size_tag = tag == 0x0201 ? 0x0202 : 0x0117;
      for (std::size_t s = first; s < first + std::size_t{12} * n; s += 12) {
        if (u16(s) != size_tag) continue;
        const std::uint64_t area = sum_of_values(s);
        if (area > 0 && holds(first_value(e), area)) admit(e, tag, area);
        break;
      }
    }
  }

  // Where the reader finds the directory of a maker note at `at`: after the
  // maker's header, which names it, or (for makers whose notes have none)
  // at its start; the byte order is the file's unless the header gives one.
  struct MakerNoteDirectory {
    std::size_t at;
    std::optional<bool> big_endian;
  };
  std::optional<MakerNoteDirectory> maker_note_directory(std::size_t at,
                                                         std::size_t size) {
    auto header = [&](const char* text, std::size_t length) {
      return size >= length && std::memcmp(&tiff_[at], text, length) == 0;
    };
    auto order_at = [&](std::size_t o) -> std::optional<bool> {
      if (size < o + 2) return std::nullopt;
      if (tiff_[at + o] == 'M' && tiff_[at + o + 1] == 'M') return true;
      if (tiff_[at + o] == 'I' && tiff_[at + o + 1] == 'I') return false;
      return std::nullopt;
    };
    if (header("Nikon\0\x02", 7) && size >= 18) {
      const auto order = order_at(10);
      if (!order) return std::nullopt;
      const bool saved = big_endian_;
      big_endian_ = *order;
      const std::uint32_t offset = u32(at + 14);
      big_endian_ = saved;
      return MakerNoteDirectory{at + 10 + offset, order};
    }
    if (header("Nikon\0", 6)) return MakerNoteDirectory{at + 8, {}};
    if (header("OLYMPUS\0", 8)) return MakerNoteDirectory{at + 12, order_at(8)};
    if (header("OM SYSTEM\0", 10)) {
      return MakerNoteDirectory{at + 16, order_at(12)};
    }
    if (header("OLYMP\0", 6) || header("EPSON\0", 6) ||
        header("MINOL\0", 6) || header("CAMER\0", 6)) {
      return MakerNoteDirectory{at + 8, {}};
    }
    if (header("FUJIFILM", 8) && size >= 12) {
      const std::uint32_t offset = tiff_[at + 8] | tiff_[at + 9] << 8 |
                                   tiff_[at + 10] << 16 |
                                   std::uint32_t{tiff_[at + 11]} << 24;
      return MakerNoteDirectory{at + offset, false};
    }
    if (header("Panasonic\0\0\0", 12)) return MakerNoteDirectory{at + 12, {}};
    if (header("AOC\0", 4)) return MakerNoteDirectory{at + 6, order_at(4)};
    if (header("PENTAX \0", 8)) return MakerNoteDirectory{at + 10, order_at(8)};
    if (header("SONY DSC \0\0\0", 12) || header("SONY CAM \0\0\0", 12) ||
        header("SONY MOBILE\0", 12)) {
      return MakerNoteDirectory{at + 12, {}};
    }
    if (header("SIGMA\0\0\0", 8) || header("FOVEON\0\0", 8)) {
      return MakerNoteDirectory{at + 10, {}};
    }
    if (header("QVC\0\0\0", 6)) return MakerNoteDirectory{at + 6, true};
    if (header("LEICA\0", 6)) return MakerNoteDirectory{at + 8, {}};
    if (header("Apple iOS\0", 10)) return MakerNoteDirectory{at + 14, true};
    // Makers whose notes are a bare directory.
    for (const char* maker : {"Canon", "NIKON", "SAMSUNG", "SONY", "Minolta",
                              "KONICA MINOLTA", "CASIO", "PENTAX", "Kodak"}) {
      if (make_.rfind(maker, 0) == 0) return MakerNoteDirectory{at, {}};
    }
    return std::nullopt;
  }

  // What an entry of the maker note's directory claims if that is more than
  // one entry may, else 0. Its offsets may count from the note or from the
  // file, so any claim over the bound counts that the file could hold.
  std::uint64_t maker_note_claim(std::size_t at, std::size_t size) {
    const auto directory = maker_note_directory(at, size);
    if (!directory || !fits(directory->at, 2)) return false;
    const bool saved = big_endian_;
    if (directory->big_endian) big_endian_ = *directory->big_endian;
    const std::uint16_t n = u16(directory->at);
    std::uint64_t claim = 0;
    if (n <= kMaxDirectoryEntries &&
        fits(directory->at + 2, std::size_t{12} * n)) {
      for (std::size_t i = 0; i < n && claim == 0; ++i) {
        const std::size_t e = directory->at + 2 + 12 * i;
        const std::uint32_t count = u32(e + 4);
        const std::uint64_t bytes = count * type_size(u16(e + 2));
        if (count < 0x10000000 && bytes > kMaxEntryBytes &&
            bytes <= tiff_.size()) {
          claim = bytes;
        }
      }
    }
    big_endian_ = saved;
    return claim;
  }

  // Counts `bytes` against the bounds, or notes the entry as left out.
  bool admit(std::size_t e, std::uint16_t tag, std::uint64_t bytes) {
    if (bytes > kMaxEntryBytes || bytes > kMaxEntriesBytes - total_) {
      found_.push_back({e, tag, bytes});
      return false;
    }
    total_ += bytes;
    return true;
  }

  // The sum of a SHORT or LONG entry's values (a size entry's bytes).
  std::uint64_t sum_of_values(std::size_t e) {
    const std::uint16_t type = u16(e + 2);
    const std::uint32_t count = u32(e + 4);
    const std::uint64_t size = type_size(type);
    if ((type != 3 && type != 4) || count >= 0x10000000) return 0;
    const std::uint64_t at = count * size <= 4 ? e + 8 : u32(e + 8);
    if (!holds(at, count * size)) return 0;
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t v = static_cast<std::size_t>(at + i * size);
      sum += size == 2 ? u16(v) : u32(v);
    }
    return sum;
  }

  std::uint64_t first_value(std::size_t e) {
    const std::uint16_t type = u16(e + 2);
    if (type == 3) return u16(e + 8);
    if (u32(e + 4) <= 1) return u32(e + 8);
    const std::uint32_t at = u32(e + 8);
    return fits(at, 4) ? u32(at) : tiff_.size();
  }

  bool fits(std::uint64_t at, std::uint64_t length) const {
    return at <= tiff_.size() && length <= tiff_.size() - at;
  }
  bool holds(std::uint64_t at, std::uint64_t length) const {
    return at < tiff_.size() && length <= tiff_.size() - at;
  }

  std::uint16_t u16(std::size_t at) const {
    const std::uint16_t a = tiff_[at], b = tiff_[at + 1];
    return big_endian_ ? static_cast<std::uint16_t>(a << 8 | b)
                       : static_cast<std::uint16_t>(b << 8 | a);
  }
  std::uint32_t u32(std::size_t at) const {
    const std::uint32_t hi = u16(at), lo = u16(at + 2);
    return big_endian_ ? hi << 16 | lo : lo << 16 | hi;
  }

  std::span<const std::uint8_t> tiff_;
  bool big_endian_;  // switched while a maker note's directory is read
  std::uint64_t total_ = 0;
  std::string_view make_;  // IFD0's Make, as the reader picks the maker note
  std::vector<OversizedEntry> found_;
};

}  // namespace

std::vector<OversizedEntry> find_oversized_entries(
    std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return {};
  return Walk(tiff).run();
}

void mark_entry_skipped(std::uint8_t* entry) {
  // 0xFFFFFFFF reads the same in either byte order.
  std::fill(entry + 4, entry + 8, std::uint8_t{0xFF});
}

}  // namespace tc
