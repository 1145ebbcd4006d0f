// get_exit: our code decides which files it accepts and names the tags;
// Exiv2 parses, from memory, and gives the readable values.
#include "commands/exif_command.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <span>
#include <string_view>

// Exiv2 0.27 still spells its owning pointers std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "commands/exif_file_kind.h"
#include "commands/exif_tag_names.h"
#include "base/posix_holders.h"
#include "base/utf8.h"

// Image::AutoPtr is used below too.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tc {
namespace {

// Exiv2's reports (warnings and errors), one a line on standard error;
// nothing else of ours goes there.
void write_exiv2_message(int level, const char* text) {
  std::string_view message = text != nullptr ? text : "";
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r')) {
    message.remove_suffix(1);
  }
  // Labelled as Exiv2's own handler labels them.
  std::string line = level >= Exiv2::LogMsg::error ? "Error: " : "Warning: ";
  for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void set_up_exiv2_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
    Exiv2::LogMsg::setHandler(&write_exiv2_message);
    Exiv2::XmpParser::initialize();
  });
}

// A read-only mapping of one whole regular file. Only the pages the reader
// touches are read, so a sparse or huge file costs no more than its header.
class FileMapping {
 public:
  // Empty unless `path` names a regular file that could be mapped.
  explicit FileMapping(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: a
    // terminal must not become ours.
    const UniqueFd fd(
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return;
    struct stat st;
    // Devices, FIFOs and sockets have no size to map (/dev/zero never ends).
    if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) <=
            static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
      const auto size = static_cast<std::size_t>(st.st_size);
      void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
      if (data != MAP_FAILED) {
        data_ = static_cast<const std::uint8_t*>(data);
        size_ = size;
      }
    }
    // The holder closes the descriptor; the mapping keeps the file.
  }
  ~FileMapping() {
    if (data_ != nullptr) munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

bool directory_of(const std::string& group, ExifDirectory* directory) {
  if (group == "Image") {
    *directory = ExifDirectory::kImage;
  } else if (group == "Photo") {
    *directory = ExifDirectory::kExif;
  } else if (group == "GPSInfo") {
    *directory = ExifDirectory::kGps;
  } else {
    return false;  // IFD1, interoperability, maker notes, sub-images
  }
  return true;
}

}  // namespace

Result<std::vector<std::string>> get_exit(std::string file_path) {
  using Lines = Result<std::vector<std::string>>;
  set_up_exiv2_once();
  const FileMapping file(file_path);
  if (!file.ok()) return Lines::failure(kExifReadError);
  const std::size_t length = exif_reader_length(file.bytes());
  if (length == 0) return Lines::failure(kExifReadError);
  try {
    auto image = Exiv2::ImageFactory::open(file.bytes().data(),
                                           static_cast<long>(length));
    if (image.get() == nullptr) return Lines::failure(kExifReadError);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    // Exiv2 drops EXIF data it cannot decode (with a warning): damaged.
    if (exif.empty()) return Lines::failure(kExifReadError);
    std::vector<std::string> lines;
    for (const Exiv2::Exifdatum& datum : exif) {
      ExifDirectory directory;
      if (!directory_of(datum.groupName(), &directory)) continue;
      std::string line(exif_tag_name(directory, datum.tag()));
      line += ": ";
      append_valid_utf8(line, datum.print(&exif));
      lines.push_back(std::move(line));
    }
    return lines;
  } catch (...) {
    // Exiv2::AnyError and anything else: the cause is not reported.
    return Lines::failure(kExifReadError);
  }
}

}  // namespace tc
