// The two kinds of file get_exit accepts, judged from the first
// bytes alone. Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <span>

namespace tc {

// True for a TIFF structure (49 49 2A 00 or 4D 4D 00 2A), or a JPEG (FF D8 FF
// with "Exif\0" or "JFIF\0" at offsets 6 to 10) that has an APP1 segment
// whose data begins "Exif\0\0" before its image data. Files of 10 bytes or
// fewer are never accepted.
bool is_accepted_exif_file(std::span<const std::uint8_t> bytes);

}  // namespace tc
