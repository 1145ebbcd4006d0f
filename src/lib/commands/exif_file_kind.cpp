#include "commands/exif_file_kind.h"

#include <cstddef>
#include <cstring>

namespace tc {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at,
                 const char* text, std::size_t length) {
  return at + length <= bytes.size() &&
         std::memcmp(bytes.data() + at, text, length) == 0;
}

// Walks the JPEG segments from after SOI up to the start of scan (or the
// end) and looks for an APP1 whose data begins "Exif\0\0".
bool has_exif_app1(std::span<const std::uint8_t> bytes) {
  std::size_t at = 2;
  while (at < bytes.size()) {
    if (bytes[at] != 0xFF) return false;  // not a marker: damaged
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return false;
    const std::uint8_t marker = bytes[at++];
    if (marker == 0xDA || marker == 0xD9) return false;  // image data, end
    // Markers without a length: TEM, RSTn, SOI.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (at + 2 > bytes.size()) return false;
    const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
    if (length < 2 || at + length > bytes.size()) return false;
    if (marker == 0xE1 && length >= 8 &&
        starts_with(bytes, at + 2, "Exif\0\0", 6)) {
      return true;
    }
    at += length;
  }
  return false;
}

}  // namespace

bool is_accepted_exif_file(std::span<const std::uint8_t> bytes) {
  if (bytes.size() <= 10) return false;
  if (starts_with(bytes, 0, "II\x2A\x00", 4) ||
      starts_with(bytes, 0, "MM\x00\x2A", 4)) {
    return true;
  }
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
      (starts_with(bytes, 6, "Exif\0", 5) ||
       starts_with(bytes, 6, "JFIF\0", 5))) {
    return has_exif_app1(bytes);
  }
  return false;
}

}  // namespace tc
