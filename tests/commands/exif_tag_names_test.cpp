/*
 * Checks the EXIF tag-name lookup: the size of its name table, names found by directory and tag
 * number in the image, Exif and GPS directories, and the kUnknownTagName fallback when a number
 * has no entry in the directory asked for.
 */
#include "commands/exif_tag_names.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

using D = ExifDirectory;

TEST(ExifTagNames, TheTableHas101Names) {
  EXPECT_EQ(exif_tag_name_count(), 101);
}

TEST(ExifTagNames, NamesByTagNumber) {
  EXPECT_EQ(exif_tag_name(D::kImage, 0x010e), "Image Description");
  EXPECT_EQ(exif_tag_name(D::kImage, 0x010f), "Manufacturer");
  // The pointer tags to the Exif and GPS directories have names of their own in the image
  // directory.
  EXPECT_EQ(exif_tag_name(D::kImage, 0x8769), "This image has an Exif SubIFD");
  EXPECT_EQ(exif_tag_name(D::kImage, 0x8825), "This image has a GPS SubIFD");
  EXPECT_EQ(exif_tag_name(D::kExif, 0x9000), "Exif version");
  EXPECT_EQ(exif_tag_name(D::kExif, 0x9207), "Meteting mode");
  EXPECT_EQ(exif_tag_name(D::kExif, 0xa500), "Gamma");
  EXPECT_EQ(exif_tag_name(D::kExif, 0xa405), "Equivalent focal length in 35mm");
  EXPECT_EQ(exif_tag_name(D::kGps, 0x0000), "GPS version ID");
  EXPECT_EQ(exif_tag_name(D::kGps, 0x000b),
            "GPS Data Degree of Precision (DOP)");
  EXPECT_EQ(exif_tag_name(D::kGps, 0x001e), "GPS differential");
}

TEST(ExifTagNames, TheDirectoryChoosesTheNumberSpace) {
  // A TIFF-structured RAW file keeps exposure tags in IFD0.
  EXPECT_EQ(exif_tag_name(D::kImage, 0x829a), "Exposure time");
  // The same number 0x829a is named under kImage but unknown under kGps, so a lookup is keyed by
  // directory as well as by number.
  EXPECT_EQ(exif_tag_name(D::kGps, 0x829a), kUnknownTagName);
  EXPECT_EQ(exif_tag_name(D::kImage, 0x0001), kUnknownTagName);
  EXPECT_EQ(exif_tag_name(D::kGps, 0x001f), kUnknownTagName);
  EXPECT_EQ(exif_tag_name(D::kExif, 0x9999), kUnknownTagName);
  EXPECT_EQ(exif_tag_name(D::kImage, 0x0100), kUnknownTagName);  // ImageWidth
}

}  // namespace
}  // namespace tc
