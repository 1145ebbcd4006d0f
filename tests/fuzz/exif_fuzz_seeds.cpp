// Writes the EXIF tests' small pictures into the folder given as the first
// argument, as the fuzzer's starting corpus.
#include <cstdio>
#include <string>

#include "exif_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  using namespace tc::testing;
  const Bytes tiff = build_tiff(camera_layout());
  TiffLayout big = camera_layout();
  big.big_endian = true;
  const struct {
    const char* name;
    Bytes bytes;
  } kSeeds[] = {
      {"camera.jpg", exif_jpeg(tiff)},
      {"jfif-exif.jpg", jfif_jpeg_with_exif(tiff)},
      {"little.tif", tiff},
      {"big.tif", build_tiff(big)},
      {"plain.jpg", jfif_jpeg()},
      {"pixel.png", png_file()},
  };
  for (const auto& s : kSeeds) write_bytes(std::string(argv[1]) + "/" + s.name, s.bytes);
  return 0;
}
