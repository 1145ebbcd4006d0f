#include "commands/exif_file_kind.h"

#include <gtest/gtest.h>

#include "exif_fixtures.h"

namespace tc {
namespace {

using testing::Bytes;

bool accepted(const Bytes& b) { return is_accepted_exif_file(b); }

TEST(ExifFileKind, TiffMagicInBothByteOrders) {
  EXPECT_TRUE(accepted(testing::build_tiff(testing::camera_layout())));
  testing::TiffLayout big = testing::camera_layout();
  big.big_endian = true;
  EXPECT_TRUE(accepted(testing::build_tiff(big)));
  EXPECT_TRUE(accepted({0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(accepted({0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 0, 0}));  // 10 bytes
  EXPECT_FALSE(accepted({0x49, 0x49, 0, 0x2A, 8, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(accepted({0x4D, 0x4D, 0x2A, 0, 8, 0, 0, 0, 0, 0, 0}));
}

TEST(ExifFileKind, JpegNeedsTheMarkerTextAndAnExifSegment) {
  const Bytes tiff = testing::build_tiff(testing::camera_layout());
  EXPECT_TRUE(accepted(testing::exif_jpeg(tiff)));
  EXPECT_TRUE(accepted(testing::jfif_jpeg_with_exif(tiff)));
  EXPECT_FALSE(accepted(testing::jfif_jpeg()));
  // "Exif" at offsets 6 to 10 but the APP1 data lacks the second zero.
  Bytes broken = testing::exif_jpeg(tiff);
  broken[11] = 'X';
  EXPECT_FALSE(accepted(broken));
  // An Exif segment after the start of scan does not count.
  Bytes late = testing::jfif_jpeg();
  late.resize(late.size() - 2);  // drop EOI
  Bytes exif = testing::exif_jpeg(tiff);
  late.insert(late.end(), exif.begin() + 2, exif.end());
  EXPECT_FALSE(accepted(late));
  // A truncated segment.
  Bytes cut = testing::exif_jpeg(tiff);
  cut.resize(30);
  EXPECT_FALSE(accepted(cut));
}

TEST(ExifFileKind, OtherKindsAndShortFiles) {
  EXPECT_FALSE(accepted(testing::png_file()));
  EXPECT_FALSE(accepted(
      Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}));
  EXPECT_FALSE(accepted(Bytes{}));
  EXPECT_FALSE(
      accepted(Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f'}));
}

// What the reader is given: a TIFF whole; a JPEG up to its start of scan, or
// up to where its segments break off after the Exif segment.
TEST(ExifFileKind, ReaderLength) {
  const Bytes tiff = testing::build_tiff(testing::camera_layout());
  const Bytes jpeg = testing::exif_jpeg(tiff);
  const std::size_t tail = testing::image_tail().size();
  // SOF0 (13 bytes), then FF DA: the reader stops 15 bytes into the tail.
  const std::size_t to_scan = jpeg.size() - tail + 15;
  Bytes padded = jpeg;
  padded.insert(padded.end() - static_cast<long>(tail), 3, 0x00);
  Bytes cut = jpeg;
  cut.resize(jpeg.size() - tail + 5);  // inside SOF0
  Bytes no_scan = jpeg;
  no_scan.resize(jpeg.size() - tail);
  const struct {
    const char* name;
    Bytes bytes;
    std::size_t want;
  } kCases[] = {
      {"TIFF", tiff, tiff.size()},
      {"JPEG", jpeg, to_scan},
      {"JFIF JPEG", testing::jfif_jpeg_with_exif(tiff), to_scan + 18},
      {"zeros after the Exif segment", padded, jpeg.size() - tail},
      {"cut inside a later segment", cut, cut.size()},
      {"ends after the Exif segment", no_scan, no_scan.size()},
      {"JFIF without Exif", testing::jfif_jpeg(), 0},
      {"PNG", testing::png_file(), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exif_reader_length(c.bytes), c.want);
  }
}

}  // namespace
}  // namespace tc
