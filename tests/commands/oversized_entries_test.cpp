/*
 * Tests find_oversized_entries, which walks a TIFF's first, Exif and second directories and
 * maker-note directories, and reports each entry whose claimed data would pass kMaxEntryBytes,
 * either alone or added to the entries walked before it. It also tests mark_entry_skipped, which
 * rewrites a reported entry in place. Each case appends fields to the standard camera layout and
 * writes the TIFF to a temporary file. The file is grown to a chosen size and mapped, so a 64 MiB
 * claim needs no real data.
 */
#include "commands/oversized_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "commands/file_mapping.h"
#include "exif_fixtures.h"
#include "temp_dir.h"

namespace tc {
namespace {

using testing::TiffField;
using testing::TiffLayout;
using Tags = std::vector<std::uint16_t>;

constexpr std::uint32_t kMiB = 1 << 20;
// 0x10000 is 64 KiB, below the smallest file size used here (2 MiB), so each claim starts inside
// the file and only its length decides the outcome.
constexpr std::uint32_t kDataAt = 0x10000;  // inside every file below

// An UNDEFINED (or other `type`) entry claiming `count` values at kDataAt.
TiffField claiming(std::uint16_t tag, std::uint32_t count,
                   std::uint16_t type = testing::kUndefined) {
  return {tag, type, {}, {}, kDataAt, count};
}

// New fields go after the camera's own entries in each directory, so every case adds only the
// entries it probes.
TiffLayout camera_with(std::vector<TiffField> ifd0,
                       std::vector<TiffField> exif = {},
                       std::vector<TiffField> ifd1 = {}) {
  TiffLayout l = testing::camera_layout();
  l.ifd0.insert(l.ifd0.end(), ifd0.begin(), ifd0.end());
  l.exif.insert(l.exif.end(), exif.begin(), exif.end());
  l.ifd1.insert(l.ifd1.end(), ifd1.begin(), ifd1.end());
  return l;
}

// The tags found in the TIFF of `layout`, as a sparse file of `size` bytes.
Tags found(const TiffLayout& layout, std::uintmax_t size) {
  testing::TempDir dir;
  const std::string path = dir / "a.tif";
  testing::write_bytes(path, testing::build_tiff(layout));
  // Growing the file lets claimed data lie inside the file's bounds; this is what separates the 1
  // GiB cases from the 2 MiB one.
  std::filesystem::resize_file(path, size);
  const FileMapping file(path);
  EXPECT_TRUE(file.ok());
  Tags tags;
  for (const OversizedEntry& e : find_oversized_entries(file.bytes())) {
    tags.push_back(e.tag);
    const int a = file.bytes()[e.entry_at], b = file.bytes()[e.entry_at + 1];
    // The entry's first two bytes must equal its tag in one byte order or the other, which checks
    // that entry_at points at the entry itself in little- and big-endian files alike.
    EXPECT_TRUE((a | b << 8) == e.tag || (a << 8 | b) == e.tag) << e.tag;
  }
  return tags;
}

// A maker note whose directory has one entry claiming `count` bytes: bare,
// as Canon writes it, or with Nikon's header and its own big-endian order.
std::string maker_note(std::uint32_t count, bool nikon = false) {
  // The headed note is written big-endian throughout, to match its own header, and the bare note
  // is written little-endian.
  auto put32 = [&](std::string* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out->push_back(char(nikon ? v >> (24 - 8 * i) : v >> (8 * i)));
    }
  };
  std::string note = nikon ? std::string("Nikon\0\x02\x10\0\0MM\0\x2a", 14) : "";
  if (nikon) put32(&note, 8);
  note += nikon ? std::string("\0\x01\0\x99\0\x07", 6)
                : std::string("\x01\0\x99\0\x07\0", 6);
  put32(&note, count);
  put32(&note, kDataAt);
  put32(&note, 0);
  return note;
}

// Overwrites index 0 of the first directory with an ASCII make field (tag 0x010f); the maker-note
// cases use this to choose how, or whether, the reader parses the note.
TiffLayout with_make(TiffLayout layout, std::string make) {
  layout.ifd0[0] = testing::ascii_field(0x010f, std::move(make));
  return layout;
}

TEST(OversizedEntriesTest, EntriesOverTheBoundsAreFound) {
  constexpr std::uintmax_t k1GB = std::uintmax_t{1} << 30;
  constexpr auto kMax = static_cast<std::uint32_t>(kMaxEntryBytes);
  TiffLayout big_endian = camera_with({claiming(0xc68c, 64 * kMiB)});
  big_endian.big_endian = true;
  // Worked cases: 1 Mi RATIONAL values at 8 bytes each claim 8 MiB. Two entries of exactly kMax
  // each fit alone but not together, so only the second is reported. The thumbnail is reported
  // under its offset tag 0x0201 when tag 0x0202 gives 64 MiB. A 64 MiB claim in a 2 MiB file is
  // not reported, and neither is a count of 0x10000000, because the reader never reads that data.
  const struct {
    const char* name;
    TiffLayout layout;
    std::uintmax_t size;
    Tags want;
  } kCases[] = {
      {"a camera's entries", testing::camera_layout(), k1GB, {}},
      {"64 MiB in the first directory",
       camera_with({claiming(0xc68c, 64 * kMiB)}), k1GB, {0xc68c}},
      {"64 MiB, big-endian", big_endian, k1GB, {0xc68c}},
      {"a maker note of 64 MiB in the Exif directory",
       camera_with({}, {claiming(0x927c, 64 * kMiB)}), k1GB, {0x927c}},
      {"exactly the bound", camera_with({claiming(0xc68c, kMax)}), k1GB, {}},
      {"a byte over the bound", camera_with({claiming(0xc68c, kMax + 1)}), k1GB,
       {0xc68c}},
      {"counted in values: 1 Mi rationals are 8 MiB",
       camera_with({claiming(0xc68c, kMiB, testing::kRational)}), k1GB,
       {0xc68c}},
      {"together over the bound: the second is left out",
       camera_with({claiming(0xc68c, kMax), claiming(0xc68d, kMax)}), k1GB,
       {0xc68d}},
      {"the thumbnail's data in the second directory",
       camera_with({}, {},
                   {{0x0201, testing::kLong, {kDataAt}, {}, {}, {}},
                    {0x0202, testing::kLong, {64 * kMiB}, {}, {}, {}}}),
       k1GB, {0x0201}},
      {"a Canon maker note whose entry claims 64 MiB",
       camera_with({}, {testing::undefined_field(0x927c, maker_note(64 * kMiB))}),
       k1GB, {0x927c}},
      {"a Nikon maker note whose entry claims 64 MiB",
       with_make(camera_with({}, {testing::undefined_field(
                                     0x927c, maker_note(64 * kMiB, true))}),
                 "NIKON CORPORATION"),
       k1GB, {0x927c}},
      {"a Canon maker note of a camera's size",
       camera_with({}, {testing::undefined_field(0x927c, maker_note(4096))}),
       k1GB, {}},
      {"a maker note that the reader does not parse",
       with_make(camera_with({}, {testing::undefined_field(
                                     0x927c, maker_note(64 * kMiB))}),
                 "TestMaker"),
       k1GB, {}},
      // The reader drops or skips these itself, without reading them.
      {"data beyond the file's end", camera_with({claiming(0xc68c, 64 * kMiB)}),
       2 * kMiB, {}},
      {"a count the reader calls invalid",
       camera_with({claiming(0xc68c, 0x10000000)}), k1GB, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(c.layout, c.size), c.want);
  }
}

TEST(OversizedEntriesTest, DamagedStructuresEndTheWalk) {
  // Both inputs are malformed, and the walk must end on them with nothing reported.
  const std::uint8_t loop[] = {'I', 'I', 0x2A, 0, 8, 0, 0, 0,  // header
                               1, 0, 0x9c, 0xc6, 7, 0, 0, 0, 0, 4, 0x10, 0, 0, 0,
                               8, 0, 0, 0};  // next: itself
  EXPECT_EQ(find_oversized_entries(loop).size(), 0u);
  const std::uint8_t cut[] = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 200, 0};
  EXPECT_EQ(find_oversized_entries(cut).size(), 0u);
}

TEST(OversizedEntriesTest, MarkedEntriesGetAnInvalidCount) {
  std::uint8_t entry[12] = {0x8c, 0xc6, 7, 0, 0, 0, 0, 4, 0, 0, 1, 0};
  // Only the four count bytes change, each to 0xFF; tag, type and value field keep their bytes.
  // The result is a count the reader treats as invalid, like the last case above.
  mark_entry_skipped(entry);
  const std::uint8_t want[12] = {0x8c, 0xc6, 7,    0, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0, 0, 1,    0};
  EXPECT_EQ(std::memcmp(entry, want, 12), 0);
}

}  // namespace
}  // namespace tc
