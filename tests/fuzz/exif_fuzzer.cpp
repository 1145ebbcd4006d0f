// libFuzzer target: each input becomes the content of a file, and get_exit
// reads it by its path, the way the page's call does (open, check, map,
// judge the kind, Exiv2, the lines). The file lives in memory (memfd).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/exif_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("exif-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  auto result = tc::get_exit(path);
  // Every failure is the one error text; a success is a list of lines.
  if (!result.ok() && result.error() != tc::kExifReadError) std::abort();
  return 0;
}
