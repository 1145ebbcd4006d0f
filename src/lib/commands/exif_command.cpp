// get_exit: our code decides which files it accepts and names the tags;
// Exiv2 parses, from memory, and gives the readable values.
#include "commands/exif_command.h"

#include <cstdint>
#include <cstdio>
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
#include "commands/file_mapping.h"
#include "commands/oversized_entries.h"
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

// Our own reports, labelled and written as Exiv2's are.
void write_left_out(const OversizedEntry& entry) {
  char text[160];
  std::snprintf(text, sizeof text,
                "Entry 0x%04x at offset %zu: %llu bytes claimed, more than "
                "a camera writes; left out.",
                entry.tag, entry.entry_at,
                static_cast<unsigned long long>(entry.bytes));
  write_exiv2_message(Exiv2::LogMsg::warn, text);
}

// Entries whose data no camera writes are skipped before Exiv2 copies them.
// False if one of them could not be marked.
bool leave_out_oversized_entries(FileMapping& file, std::size_t length) {
  for (const OversizedEntry& entry :
       find_oversized_entries(file.bytes().first(length))) {
    write_left_out(entry);
    std::uint8_t* bytes = file.writable(entry.entry_at, 12);
    if (bytes == nullptr) return false;
    mark_entry_skipped(bytes);
  }
  return true;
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
  FileMapping file(file_path);
  if (!file.ok()) return Lines::failure(kExifReadError);
  const std::size_t length = exif_reader_length(file.bytes());
  if (length == 0) return Lines::failure(kExifReadError);
  // A JPEG's Exif segment holds 64 KB at most; a TIFF structure is the file.
  if (file.bytes()[0] != 0xFF && !leave_out_oversized_entries(file, length)) {
    return Lines::failure(kExifReadError);
  }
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
    // A writer cut the file short or wrote it while it was read: what was
    // read past its new end was zeros, not the file.
    if (file.changed()) return Lines::failure(kExifReadError);
    return lines;
  } catch (...) {
    // Exiv2::AnyError and anything else: the cause is not reported.
    return Lines::failure(kExifReadError);
  }
}

}  // namespace tc
