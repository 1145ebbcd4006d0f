#include "commands/exif_command.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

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

// Entries that claim more data than a camera writes are left out before
// Exiv2 reads them; the rest is listed as before. The files are sparse.
TEST_F(GetExitTest, EntriesClaimingHugeDataAreLeftOut) {
  constexpr std::uintmax_t k1GB = std::uintmax_t{1} << 30;
  constexpr std::uint32_t k64MiB = 64 << 20;
  auto claiming = [](std::uint16_t tag, std::uint32_t count) {
    return testing::TiffField{tag, testing::kUndefined, {}, {}, 0x10000, count};
  };
  testing::TiffLayout in_ifd0 = testing::camera_layout();
  in_ifd0.ifd0.push_back(claiming(0xc68c, k64MiB));
  testing::TiffLayout in_exif = testing::camera_layout();
  in_exif.exif.push_back(claiming(0x927c, k64MiB));  // a Canon maker note
  // Canon's maker note is a bare directory; its one entry claims 64 MiB.
  testing::TiffLayout in_maker_note = testing::camera_layout();
  in_maker_note.exif.push_back(testing::undefined_field(
      0x927c, std::string("\x01\0\x99\0\x07\0\0\0\0\x04\0\0\x01\0\0\0\0\0",
                          18)));
  testing::TiffLayout thumbnail = testing::camera_layout();
  thumbnail.ifd1.push_back({0x0201, testing::kLong, {0x10000}, {}, {}, {}});
  thumbnail.ifd1.push_back({0x0202, testing::kLong, {k64MiB}, {}, {}, {}});
  testing::TiffLayout many = testing::camera_layout();
  for (std::uint16_t tag = 0xc600; tag < 0xc600 + 200; ++tag) {
    many.ifd0.push_back(claiming(tag, 3 << 20));
  }
  // The lines, but for the directory pointers, which the added entry moves.
  auto moved = [](Lines lines) {
    for (std::string& line : lines) {
      if (line.rfind("This image has a", 0) == 0) line.erase(line.find(':'));
    }
    return lines;
  };
  const struct {
    const char* name;
    testing::TiffLayout layout;
    std::uintmax_t size;
  } kCases[] = {
      {"64 MiB in the first directory, 1 GB", in_ifd0, k1GB},
      {"64 MiB in the first directory, 100 GB", in_ifd0, 100 * k1GB},
      {"a maker note of 64 MiB", in_exif, k1GB},
      {"a maker note whose entry claims 64 MiB", in_maker_note, k1GB},
      {"a thumbnail of 64 MiB", thumbnail, k1GB},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = file("huge.tif", testing::build_tiff(c.layout));
    std::filesystem::resize_file(path, c.size);
    std::string errors;
    EXPECT_EQ(moved(lines(path, &errors)), moved(kCameraLines));
    EXPECT_NE(errors.find("left out"), std::string::npos) << errors;
    expect_report_lines(errors);
  }
  // 200 entries of 3 MiB each: the first is listed, the others left out.
  const std::string path = file("many.tif", testing::build_tiff(many));
  std::filesystem::resize_file(path, k1GB);
  const Lines got = lines(path);
  EXPECT_EQ(got.size(), kCameraLines.size() + 1);
}

// Calls get_exit on `path` for three seconds while a writer truncates the
// file and writes `picture` again, over and over. 0 if every answer was
// `want` or the error text and some were `want`.
int race_truncating_writer(const std::string& path, const Bytes& picture,
                           const Lines& want) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    while (!stop.load()) {
      // A pause now and then, so that some reads see the whole picture.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (ftruncate(fd, 0) != 0 ||
          pwrite(fd, picture.data(), picture.size(), 0) < 0) {
        _exit(3);
      }
    }
    close(fd);
  });
  int listed = 0, failed = 0, wrong = 0;
  ::testing::internal::CaptureStderr();  // Exiv2's warnings
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    const auto result = get_exit(path);
    if (result.ok() ? result.value() == want
                    : result.error() == kExifReadError) {
      ++(result.ok() ? listed : failed);
    } else {
      ++wrong;
    }
  }
  ::testing::internal::GetCapturedStderr();
  stop.store(true);
  writer.join();
  std::fprintf(stderr, "listed %d, failed %d, wrong %d\n", listed, failed,
               wrong);
  return wrong != 0 || listed == 0 ? 1 : 0;
}

// A tethering or sync tool truncates and rewrites the picture while get_exit
// reads it. Every answer is the picture's lines or the error text, and no
// signal ends the process. In a child process: the binary's first get_exit
// call, with no handler installed by anyone before.
TEST_F(GetExitTest, AFileRewrittenWhileItIsReadGivesNoSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A large Exif segment (about 60 KB) leaves the writer more pages to cut;
  // the data is in the thumbnail's directory, which is read but not listed.
  testing::TiffLayout l = testing::camera_layout();
  l.ifd1.push_back(testing::undefined_field(0x9998, std::string(60000, 'x')));
  const Bytes picture = testing::exif_jpeg(testing::build_tiff(l));
  const std::string path = file("tethered.jpg", picture);
  const Lines want = lines(path);
  ASSERT_EQ(want, kCameraLines);
  EXPECT_EXIT(_exit(race_truncating_writer(path, picture, want)),
              ::testing::ExitedWithCode(0), "wrong 0");
}

TEST_F(GetExitTest, TruncatedTiffFails) {
  Bytes cut = camera_tiff_;
  cut.resize(20);
  EXPECT_EQ(failure(file("cut.tif", cut)), kExifReadError);
}

}  // namespace
}  // namespace tc
