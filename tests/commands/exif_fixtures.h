// Small image files made in code for the EXIF tests: a TIFF structure with
// IFD0, Exif, GPS and IFD1 directories, and JPEG, JFIF and PNG wrappers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tc::testing {

using Bytes = std::vector<std::uint8_t>;

enum TiffType : std::uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kUndefined = 7,
};

// One directory entry. BYTE, ASCII and UNDEFINED take `bytes` (ASCII gets
// its NUL added); SHORT and LONG take `numbers`; RATIONAL takes numerator,
// denominator pairs. `bad_offset` writes that offset instead of the data,
// `claimed_count` that count instead of the data's.
struct TiffField {
  std::uint16_t tag;
  std::uint16_t type;
  std::vector<std::uint32_t> numbers;
  std::string bytes;
  std::optional<std::uint32_t> bad_offset;
  std::optional<std::uint32_t> claimed_count;
};

TiffField ascii_field(std::uint16_t tag, std::string text);
TiffField short_field(std::uint16_t tag, std::uint16_t value);
TiffField rational_field(std::uint16_t tag, std::uint32_t num,
                         std::uint32_t den);
TiffField undefined_field(std::uint16_t tag, std::string bytes);
TiffField byte_field(std::uint16_t tag, std::string bytes);

struct TiffLayout {
  bool big_endian = false;
  std::vector<TiffField> ifd0, exif, gps, ifd1;
};

// The TIFF bytes; the Exif and GPS pointers are added to IFD0 when those
// directories have entries, IFD1 is chained after IFD0.
Bytes build_tiff(const TiffLayout& layout);

// The layout of a small camera picture (Make, Model, exposure, GPS ...).
TiffLayout camera_layout();

// A frame header, a scan and the end: the image part that every JPEG below
// ends with; a reader of the metadata stops at its start of scan.
Bytes image_tail();
// A JPEG whose first segment is APP1 "Exif\0\0" + `tiff`, then image_tail().
Bytes exif_jpeg(const Bytes& tiff);
// A JPEG with a JFIF APP0 and no Exif segment.
Bytes jfif_jpeg();
// A JFIF JPEG whose APP0 is followed by APP1 "Exif\0\0" + `tiff`.
Bytes jfif_jpeg_with_exif(const Bytes& tiff);
// A one-pixel PNG.
Bytes png_file();

void write_bytes(const std::string& path, const Bytes& bytes);

}  // namespace tc::testing
