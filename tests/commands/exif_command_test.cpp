#include "commands/exif_command.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "exif_fixtures.h"
#include "temp_dir.h"

namespace tc {
namespace {

using testing::Bytes;
using testing::TempDir;
using Lines = std::vector<std::string>;

// The lines of testing::camera_layout(), in Exiv2's order: IFD0 in tag
// order with each sub-directory after its pointer; IFD1 is not listed.
const Lines kCameraLines = {
    "Manufacturer: Canon",
    "Model: TestCam",
    "Orientation: top, left",
    "This image has an Exif SubIFD: 100",
    "Exposure time: 1/60 s",
    "Aperture: F2.8",
    "Exif version: 2.30",
    "Meteting mode: Multi-segment",
    "This image has a GPS SubIFD: 170",
    "GPS version ID: 2.2.0.0",
    "GPS latitude ref: North",
    "Unknown to this library, or manufacturer-specific: 7",
};

class GetExitTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ / name;
    testing::write_bytes(path, bytes);
    return path;
  }
  // get_exit's lines, and what it wrote to standard error.
  Lines lines(const std::string& path, std::string* errors = nullptr) {
    ::testing::internal::CaptureStderr();
    auto result = get_exit(path);
    const std::string captured = ::testing::internal::GetCapturedStderr();
    if (errors != nullptr) *errors = captured;
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? result.value() : Lines{};
  }
  std::string failure(const std::string& path, std::string* errors = nullptr) {
    ::testing::internal::CaptureStderr();
    auto result = get_exit(path);
    const std::string captured = ::testing::internal::GetCapturedStderr();
    if (errors != nullptr) *errors = captured;
    EXPECT_FALSE(result.ok());
    return result.ok() ? std::string("<ok>") : result.error();
  }
  TempDir dir_;
  const Bytes camera_tiff_ = testing::build_tiff(testing::camera_layout());
};

TEST_F(GetExitTest, JpegWithExifListsEveryEntry) {
  std::string errors;
  EXPECT_EQ(
      lines(file("IMG_0001.jpg", testing::exif_jpeg(camera_tiff_)), &errors),
      kCameraLines);
  EXPECT_EQ(errors, "");
}

TEST_F(GetExitTest, JfifJpegWithAnExifSegment) {
  EXPECT_EQ(lines(file("a.jpg", testing::jfif_jpeg_with_exif(camera_tiff_))),
            kCameraLines);
}

TEST_F(GetExitTest, TiffStructuredFilesInBothByteOrders) {
  EXPECT_EQ(lines(file("a.dng", camera_tiff_)), kCameraLines);
  testing::TiffLayout big = testing::camera_layout();
  big.big_endian = true;
  EXPECT_EQ(lines(file("b.nef", testing::build_tiff(big))), kCameraLines);
}

TEST_F(GetExitTest, TheKindComesFromTheBytesNotTheName) {
  EXPECT_EQ(lines(file("picture.png", testing::exif_jpeg(camera_tiff_))),
            kCameraLines);
  EXPECT_EQ(failure(file("picture.jpg", testing::png_file())),
            "读取 Exif 信息出错");
}

TEST_F(GetExitTest, ExposureTagsInIfd0KeepTheirNames) {
  testing::TiffLayout raw;
  raw.ifd0 = {testing::ascii_field(0x0110, "RawCam"),
              testing::rational_field(0x829a, 1, 250)};
  EXPECT_EQ(lines(file("a.arw", testing::build_tiff(raw))),
            (Lines{"Model: RawCam", "Exposure time: 1/250 s"}));
}

TEST_F(GetExitTest, ValuesThatAreNotUtf8GetReplacement) {
  testing::TiffLayout l;
  l.ifd0 = {testing::ascii_field(0x010f, "Caf\xE9")};
  EXPECT_EQ(lines(file("a.tif", testing::build_tiff(l))),
            Lines{"Manufacturer: Caf\xEF\xBF\xBD"});
}

TEST_F(GetExitTest, FilesItDoesNotAccept) {
  EXPECT_EQ(failure(file("plain.jpg", testing::jfif_jpeg())), kExifReadError);
  EXPECT_EQ(failure(file("a.png", testing::png_file())), kExifReadError);
  EXPECT_EQ(failure(file("a.txt", Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x',
                                        't', '.', '.', '\n'})),
            kExifReadError);
  EXPECT_EQ(
      failure(file("ten.tif", Bytes{0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 0, 0})),
      kExifReadError);
  EXPECT_EQ(failure(file("empty.jpg", Bytes{})), kExifReadError);
}

TEST_F(GetExitTest, PathsThatNameNoReadableFile) {
  EXPECT_EQ(failure(dir_ / "missing.jpg"), kExifReadError);
  EXPECT_EQ(failure(""), kExifReadError);
  EXPECT_EQ(failure(dir_.path().string()), kExifReadError);
  const std::string path = file("a.jpg", testing::exif_jpeg(camera_tiff_));
  EXPECT_EQ(failure(path + std::string("\0x", 2)), kExifReadError);
}

// Files that are not ordinary pictures answer at once: a FIFO has no writer
// to wait for, a device no end, and a sparse 100 GB file costs only the pages
// that are read. A hang fails by the test binary's timeout.
TEST_F(GetExitTest, FilesThatAreNotOrdinaryPictures) {
  constexpr std::uintmax_t k100GB = std::uintmax_t{100} << 30;
  auto sparse = [this](const std::string& name, const Bytes& head) {
    const std::string path = file(name, head);
    std::filesystem::resize_file(path, k100GB);
    return path;
  };
  Bytes exif_then_zeros = testing::exif_jpeg(camera_tiff_);
  exif_then_zeros.resize(exif_then_zeros.size() - testing::image_tail().size());
  const struct {
    const char* name;
    std::function<std::string()> make;
    Lines want;  // empty: the error text
  } kCases[] = {
      {"FIFO named .jpg",
       [this] {
         const std::string path = dir_ / "pipe.jpg";
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
       }},
      {"/dev/zero", [] { return std::string("/dev/zero"); }},
      {"symlink x.jpg to /dev/zero",
       [this] {
         const std::string path = dir_ / "x.jpg";
         EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0);
         return path;
       }},
      {"100 GB of nothing", [&] { return sparse("hole.jpg", {}); }},
      {"100 GB JPEG", [&] {
         return sparse("big.jpg", testing::exif_jpeg(camera_tiff_));
       }, kCameraLines},
      {"100 GB TIFF", [&] { return sparse("big.tif", camera_tiff_); },
       kCameraLines},
      // The reader would search the zeros for the next marker.
      {"Exif segment, then 100 GB of zeros",
       [&] { return sparse("tail.jpg", exif_then_zeros); }, kCameraLines},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    if (c.want.empty()) {
      EXPECT_EQ(failure(path), kExifReadError);
    } else {
      EXPECT_EQ(lines(path), c.want);
    }
  }
}

// Every report of Exiv2 is one line, labelled as Exiv2's own handler does.
void expect_report_lines(const std::string& errors) {
  if (errors.empty()) return;
  EXPECT_EQ(errors.back(), '\n');
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(line.rfind("Warning: ", 0) == 0 ||
                line.rfind("Error: ", 0) == 0)
        << line;
  }
}

TEST_F(GetExitTest, DamagedExifFails) {
  // An Exif segment whose TIFF header is garbage.
  std::string errors;
  EXPECT_EQ(
      failure(file("bad.jpg", testing::exif_jpeg(Bytes(40, 'X'))), &errors),
      kExifReadError);
  expect_report_lines(errors);
}

TEST_F(GetExitTest, ReportsGoToStandardErrorAndDoNotChangeTheReply) {
  // The Make entry points far outside the file.
  testing::TiffLayout l = testing::camera_layout();
  l.ifd0.push_back(
      {0x010e, testing::kAscii, {}, std::string(40, 'd'), 0x7FFFFFF0u});
  std::string errors;
  const Lines got = lines(
      file("warn.jpg", testing::exif_jpeg(testing::build_tiff(l))), &errors);
  EXPECT_NE(errors.find("entry 0x010e"), std::string::npos) << errors;
  expect_report_lines(errors);
  EXPECT_EQ(std::count(got.begin(), got.end(), "Manufacturer: Canon"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "Exposure time: 1/60 s"), 1);
}

TEST_F(GetExitTest, TruncatedTiffFails) {
  Bytes cut = camera_tiff_;
  cut.resize(20);
  EXPECT_EQ(failure(file("cut.tif", cut)), kExifReadError);
}

}  // namespace
}  // namespace tc
