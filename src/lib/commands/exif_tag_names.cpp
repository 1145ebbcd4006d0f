/*
 * Gives the English display name of an EXIF tag within its directory from two constant tables. The
 * first is a list of tag-and-name rows shared by the image and Exif directories, searched in
 * order. The second is a GPS list indexed directly by tag number. Tags found in neither table give
 * kUnknownTagName. A compile-time check fixes the combined size that exif_tag_name_count reports.
 */
#include "commands/exif_tag_names.h"

#include <iterator>

namespace tc {
namespace {

// One row of the image and Exif table. A lookup returns the first row whose tag matches.
struct TagName {
  std::uint16_t tag;
  std::string_view name;
};

// The TIFF image tags and the Exif sub-directory tags, in the order they are listed.
constexpr TagName kImageAndExifNames[] = {
    {0x010e, "Image Description"},
    {0x010f, "Manufacturer"},
    {0x0110, "Model"},
    {0x0112, "Orientation"},
    {0x011a, "X Resolution"},
    {0x011b, "Y Resolution"},
    {0x0128, "Resolution Unit"},
    {0x0131, "Software"},
    {0x0132, "Image date"},
    {0x013c, "Host computer"},
    {0x013e, "White Point"},
    {0x013f, "Primary Chromaticities"},
    {0x0211, "YCbCr Coefficients"},
    {0x0214, "Reference Black/White"},
    {0x8298, "Copyright"},
    {0x8769, "This image has an Exif SubIFD"},
    {0x8825, "This image has a GPS SubIFD"},
    {0x829a, "Exposure time"},
    {0x829d, "Aperture"},
    {0x8822, "Exposure program"},
    {0x8824, "Spectral sensitivity"},
    {0x8827, "ISO speed ratings"},
    {0x8828, "OECF"},
    {0x8830, "Sensitivity type"},
    {0x9000, "Exif version"},
    {0x9003, "Date of original image"},
    {0x9004, "Date of image digitalization"},
    {0x9201, "Shutter speed"},
    {0x9202, "Aperture value"},
    {0x9203, "Brightness value"},
    {0x9204, "Exposure bias value"},
    {0x9205, "Maximum aperture value"},
    {0x9206, "Subject distance"},
    {0x9207, "Meteting mode"},  // sic: callers match this exact text
    {0x9208, "Light source"},
    {0x9209, "Flash"},
    {0x920a, "Focal length"},
    {0x9214, "Subject area"},
    {0x927c, "Maker note"},
    {0x9286, "User comment"},
    {0xa000, "Flashpix version"},
    {0xa001, "Color space"},
    {0xa004, "Related sound file"},
    {0xa20b, "Flash energy"},
    {0xa20e, "Focal plane X resolution"},
    {0xa20f, "Focal plane Y resolution"},
    {0xa210, "Focal plane resolution unit"},
    {0xa214, "Subject location"},
    {0xa215, "Exposure index"},
    {0xa217, "Sensing method"},
    {0xa300, "File source"},
    {0xa301, "Scene type"},
    {0xa302, "CFA Pattern"},
    {0xa401, "Custom rendered"},
    {0xa402, "Exposure mode"},
    {0xa403, "White balance mode"},
    {0xa404, "Digital zoom ratio"},
    {0xa405, "Equivalent focal length in 35mm"},
    {0xa406, "Scene capture type"},
    {0xa407, "Gain control"},
    {0xa408, "Contrast"},
    {0xa409, "Saturation"},
    {0xa40a, "Sharpness"},
    {0xa40b, "Device setting description"},
    {0xa40c, "Subject distance range"},
    {0xa420, "Image unique ID"},
    {0xa432, "Lens specification"},
    {0xa433, "Lens manufacturer"},
    {0xa434, "Lens model"},
    {0xa500, "Gamma"},
};

// The GPS sub-directory tags 0x0000 to 0x001e, in order.
constexpr std::string_view kGpsNames[] = {
    "GPS version ID",
    "GPS latitude ref",
    "GPS latitude",
    "GPS longitude ref",
    "GPS longitude",
    "GPS altitude ref",
    "GPS altitude",
    "GPS timestamp",
    "GPS satellites",
    "GPS status",
    "GPS measure mode",
    "GPS Data Degree of Precision (DOP)",
    "GPS speed ref",
    "GPS speed",
    "GPS track ref",
    "GPS track",
    "GPS image direction ref",
    "GPS image direction",
    "GPS map datum",
    "GPS destination latitude ref",
    "GPS destination latitude",
    "GPS destination longitude ref",
    "GPS destination longitude",
    "GPS destination bearing ref",
    "GPS destination bearing",
    "GPS destination distance ref",
    "GPS destination distance",
    "GPS processing method",
    "GPS area information",
    "GPS date stamp",
    "GPS differential",
};

// Adding or removing a name in either table stops the build until this 101 (70 image and Exif rows
// plus 31 GPS names) is changed to match, which keeps exif_tag_name_count in step with the tables.
static_assert(std::size(kImageAndExifNames) + std::size(kGpsNames) == 101);

}  // namespace

std::string_view exif_tag_name(ExifDirectory directory, std::uint16_t tag) {
  // A GPS tag is used as the array index: tag 2 gives "GPS latitude". Tag 31 or above lies past
  // the 31 names and gives kUnknownTagName.
  if (directory == ExifDirectory::kGps) {
    return tag < std::size(kGpsNames) ? kGpsNames[tag] : kUnknownTagName;
  }
  // kImage and kExif search the same table, so an image tag met under the Exif directory still
  // gets its name. The rows are not in tag order (0x8825 comes before 0x829a), so only a full scan
  // is sure to find a row.
  for (const TagName& row : kImageAndExifNames) {
    if (row.tag == tag) return row.name;
  }
  // The result is also kUnknownTagName for any tag missing from the table, for example a
  // directory-specific tag that has no row.
  return kUnknownTagName;
}

// The number of names across both tables, fixed at 101 by the assert above. It counts names, not
// the tags that exif_tag_name maps to kUnknownTagName.
int exif_tag_name_count() {
  return static_cast<int>(std::size(kImageAndExifNames) + std::size(kGpsNames));
}

}  // namespace tc
