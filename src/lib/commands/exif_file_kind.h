// The two kinds of file get_exit accepts, judged from the first
// bytes alone, and how much of such a file the EXIF reader needs. Pure
// functions, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tc {

// True for a TIFF structure (49 49 2A 00 or 4D 4D 00 2A), or a JPEG (FF D8 FF
// with "Exif\0" or "JFIF\0" at offsets 6 to 10) that has an APP1 segment
// whose data begins "Exif\0\0" before its image data. Files of 10 bytes or
// fewer are never accepted.
bool is_accepted_exif_file(std::span<const std::uint8_t> bytes);

// The number of leading bytes of `bytes` to hand the EXIF reader, or 0 when
// the file is not accepted. A TIFF structure: the whole file, at most
// 4 GiB - 1 (its offsets are 32-bit). A JPEG: its segments up to and with
// the start-of-scan marker, or up to where the segments break off; the
// reader reads no further for the EXIF data, so a huge or sparse tail is
// never touched.
std::size_t exif_reader_length(std::span<const std::uint8_t> bytes);

}  // namespace tc
