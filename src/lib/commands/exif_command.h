// The EXIF listing command. A plain synchronous function; it may be called
// from any thread (Exiv2's log handler and FileMapping's SIGBUS handler are
// installed once, thread-safely).
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace tc {

// The error text of every failure of get_exit (exact; part of the interface).
inline constexpr char kExifReadError[] = "读取 Exif 信息出错";

// Reads the regular file `file_path` (TIFF structure, or a JPEG with an Exif
// APP1 segment) through a private mapping, so its size never decides what
// is allocated; anything but a regular file (a FIFO, a device) is refused at
// once without waiting. A file that shrinks while it is read fails, and never
// raises SIGBUS (see FileMapping). Entries of a TIFF structure that claim
// more data than a camera writes are left out, with a warning, before Exiv2
// reads them (see find_oversized_entries). Lists the entries of its first image directory, Exif
// directory and GPS directory in Exiv2's order, each as tag name + ": " +
// Exiv2's readable value. Exiv2's warnings go to standard error, one a line.
// Every failure is kExifReadError.
[[nodiscard]] Result<std::vector<std::string>> get_exit(std::string file_path);

}  // namespace tc
