#include "commands/exif_file_kind.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace tc {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at,
                 const char* text, std::size_t length) {
  return at + length <= bytes.size() &&
         std::memcmp(bytes.data() + at, text, length) == 0;
}

// Walks the JPEG segments from after SOI. Without an APP1 whose data begins
// "Exif\0\0" before the start of scan (or before the segments break) the
// file is not accepted: 0. Otherwise the walk goes on to the start of scan,
// where the reader stops too, and returns the length up to there; if the
// segments break first, up to the break, since the reader would only search
// on through the bytes beyond (a sparse tail of zeros, say) for a marker.
std::size_t jpeg_reader_length(std::span<const std::uint8_t> bytes) {
  bool exif_found = false;
  std::size_t at = 2;
  while (at < bytes.size()) {
    if (bytes[at] != 0xFF) break;  // not a marker: damaged
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) break;
    const std::uint8_t marker = bytes[at++];
    if (marker == 0xDA || marker == 0xD9) break;  // image data, end
    // Markers without a length: TEM, RSTn, SOI.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (at + 2 > bytes.size()) return exif_found ? bytes.size() : 0;
    const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
    if (length < 2 || at + length > bytes.size()) {
      return exif_found ? bytes.size() : 0;
    }
    if (marker == 0xE1 && length >= 8 &&
        starts_with(bytes, at + 2, "Exif\0\0", 6)) {
      exif_found = true;
    }
    at += length;
  }
  return exif_found ? at : 0;
}

}  // namespace

std::size_t exif_reader_length(std::span<const std::uint8_t> bytes) {
  if (bytes.size() <= 10) return 0;
  if (starts_with(bytes, 0, "II\x2A\x00", 4) ||
      starts_with(bytes, 0, "MM\x00\x2A", 4)) {
    // Offsets in a TIFF structure are 32-bit, and the reader's TIFF parser
    // takes its size as a 32-bit number: more would wrap round.
    return std::min<std::size_t>(bytes.size(),
                                 std::numeric_limits<std::uint32_t>::max());
  }
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
      (starts_with(bytes, 6, "Exif\0", 5) ||
       starts_with(bytes, 6, "JFIF\0", 5))) {
    return jpeg_reader_length(bytes);
  }
  return 0;
}

bool is_accepted_exif_file(std::span<const std::uint8_t> bytes) {
  return exif_reader_length(bytes) != 0;
}

}  // namespace tc
