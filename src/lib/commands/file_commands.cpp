// open_folder, serialize_move_reply and the OS error text. movefile_to lives
// in move_file.cpp.
#include "commands/file_commands.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/compact_json.h"
#include "base/name_case.h"
#include "base/posix_holders.h"
#include "base/utf8.h"
#include "commands/lower_case_suffix.h"

namespace tc {
namespace {

// Room for the names, guessed from the folder's size so that a large listing
// is not copied from buffer to buffer as it grows (the part of the room that
// stays unused is never touched, so it costs address space only).
std::size_t capacity_hint(DIR* dir) {
  struct stat st;
  if (fstat(dirfd(dir), &st) != 0 || st.st_size <= 0) return 0;
  constexpr std::size_t kBytesPerEntry = 16;  // ext4 uses 12 or more
  constexpr std::size_t kMaxHint = 1 << 20;
  return std::min(static_cast<std::size_t>(st.st_size) / kBytesPerEntry,
                  kMaxHint);
}

}  // namespace

Result<std::vector<std::string>> open_folder(std::string path,
                                             std::string ext) {
  // The system cannot take a path with a NUL in it.
  if (path.find('\0') != std::string::npos) {
    return Result<std::vector<std::string>>::failure(kFolderOpenError);
  }
  const UniqueDir dir(opendir(path.c_str()));
  if (dir == nullptr) {
    return Result<std::vector<std::string>>::failure(kFolderOpenError);
  }
  LowerCaseSuffixMatcher matcher("." + ext);
  std::vector<std::string> names;
  names.reserve(capacity_hint(dir.get()));
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    // nullptr with errno set: a read error; the listing ends with what we have.
    if (entry == nullptr) break;
    const char* raw = entry->d_name;
    if (raw[0] == '.' &&
        (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'))) {
      continue;
    }
    const std::string_view name(raw, std::strlen(raw));
    if (matcher.matches(name)) names.push_back(to_valid_utf8(name));
  }
  // Linux file systems list in hash order; the page shows the list as it
  // comes, and a photographer expects DSC_0001, DSC_0002, ... in sequence,
  // upper and lower case alike, as a case-ignoring file system lists them.
  sort_by_upper_case_name(names);
  return names;
}

std::string serialize_move_reply(MoveReply reply) {
  std::string out = "{\"success\":";
  out += reply.success ? "true" : "false";
  out += ",\"message\":";
  out += to_compact_json(nlohmann::json(std::move(reply.message)));
  out += '}';
  return out;
}

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: returns the message, in `buffer` or a static string.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  std::string text = to_valid_utf8(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                           text.back() == ' ' || text.back() == '\t')) {
    text.pop_back();
  }
  text += " (os error " + std::to_string(error_number) + ")";
  return text;
}

}  // namespace tc
