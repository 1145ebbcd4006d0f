// get_exit: our code decides which files it accepts and names the tags;
// Exiv2 parses, from memory, and gives the readable values.
#include "commands/exif_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

// Exiv2 0.27 still spells its owning pointers std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "commands/exif_file_kind.h"
#include "commands/exif_tag_names.h"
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

// Closes the file descriptor on every way out.
class FdHolder {
 public:
  explicit FdHolder(int fd) : fd_(fd) {}
  ~FdHolder() {
    if (fd_ >= 0) close(fd_);
  }
  FdHolder(const FdHolder&) = delete;
  FdHolder& operator=(const FdHolder&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole file, from its first byte; false on any failure.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>* out) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  FdHolder fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  out->clear();
  struct stat st;
  if (fstat(fd.get(), &st) == 0 && st.st_size > 0) {
    out->reserve(static_cast<std::size_t>(st.st_size));
  }
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->insert(out->end(), buffer, buffer + n);
  }
}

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
  std::vector<std::uint8_t> bytes;
  if (!read_whole_file(file_path, &bytes))
    return Lines::failure(kExifReadError);
  if (!is_accepted_exif_file(bytes)) return Lines::failure(kExifReadError);
  try {
    auto image = Exiv2::ImageFactory::open(bytes.data(),
                                           static_cast<long>(bytes.size()));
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
