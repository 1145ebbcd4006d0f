// The 101 descriptive EXIF tag names, keyed by tag number space and
// tag number. Constant data; safe on any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace tc {

// The directory an entry comes from.
enum class ExifDirectory {
  kImage,  // the first image directory (IFD0)
  kExif,   // the Exif sub-directory
  kGps,    // the GPS sub-directory
};

inline constexpr std::string_view kUnknownTagName =
    "Unknown to this library, or manufacturer-specific";

// The name of tag `tag` of `directory`, or kUnknownTagName. IFD0 and the Exif
// sub-directory share the TIFF/Exif tag numbers (a TIFF-structured RAW file
// keeps exposure tags in IFD0), so both look in the image and Exif rows; the
// GPS sub-directory has its own numbers and looks only in the GPS rows.
std::string_view exif_tag_name(ExifDirectory directory, std::uint16_t tag);

// The number of named rows (101), for tests.
int exif_tag_name_count();

}  // namespace tc
