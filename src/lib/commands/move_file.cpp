// movefile_to on the host: POSIX rules on disk ("/" before ".del" and the
// file name); the move itself never replaces (no_replace_move.h). A source
// whose extension the page spelled otherwise than the disk is still found.
#include <sys/stat.h>

#include <cerrno>

#include "base/name_case.h"
#include "commands/file_commands.h"
#include "commands/no_replace_move.h"
#include "commands/path_rules.h"

namespace tc {
namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder and any missing folders above it: an existing folder is
// fine, a missing parent is made first. Returns 0 or the errno value.
int create_dir_all(const std::string& path) {
  if (path.empty()) return 0;
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  int error = errno;
  if (error != ENOENT) return is_directory(path) ? 0 : error;
  const std::optional<std::string> parent = path_parent(path, kHostPathRules);
  if (!parent) return error;
  if (int parent_error = create_dir_all(*parent); parent_error != 0) {
    return parent_error;
  }
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  error = errno;
  return is_directory(path) ? 0 : error;
}

// True when both paths name one folder (links followed): a ".del" linked
// back to the file's own folder. An empty path is the current folder.
bool is_same_folder(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return stat(a.empty() ? "." : a.c_str(), &sa) == 0 &&
         stat(b.empty() ? "." : b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

Result<MoveReply> movefile_to(std::string file_path) {
  // A path with NUL or the empty text names nothing the system can examine.
  struct stat st;
  if (file_path.empty() || file_path.find('\0') != std::string::npos) {
    return Result<MoveReply>::failure(kSourceMissingError);
  }
  std::string source = file_path;
  if (stat(source.c_str(), &st) != 0) {
    // The page writes the extension in lower case; a camera's DSC_0005.JPG
    // must still be found, as on a case-ignoring file system.
    std::optional<std::string> entry;
    if (errno == ENOENT) entry = find_entry_ignoring_extension_case(file_path);
    if (!entry || stat(entry->c_str(), &st) != 0) {
      return Result<MoveReply>::failure(kSourceMissingError);
    }
    source = std::move(*entry);
  }
  // The folder part comes from the text alone, not from the disk.
  const std::optional<std::string> parent =
      path_parent(file_path, kHostPathRules);
  if (!parent) return Result<MoveReply>::failure(kNoParentError);
  const std::string del_folder = path_join(*parent, ".del", kHostPathRules);
  if (int error = create_dir_all(del_folder); error != 0) {
    return Result<MoveReply>::failure(kCreateDirErrorPrefix +
                                      os_error_text(error));
  }
  // The name as passed, also when the disk spells it otherwise.
  const std::optional<std::string> name =
      path_file_name(file_path, kHostPathRules);
  if (!name) return Result<MoveReply>::failure(kNoFileNameError);
  // A ".del" that is the folder itself would rename the file in place and
  // report it set aside; EINVAL is rename's own code for a move into itself.
  if (is_same_folder(*parent, del_folder)) {
    return Result<MoveReply>::failure(kMoveErrorPrefix + os_error_text(EINVAL));
  }
  // Never replaces an entry already in ".del": nothing set aside is lost.
  const MoveOutcome outcome = move_without_replacing(source, del_folder, *name);
  if (outcome.error != 0) {
    return Result<MoveReply>::failure(kMoveErrorPrefix +
                                      os_error_text(outcome.error));
  }
  return MoveReply{true, kMovedToPrefix + outcome.destination};
}

}  // namespace tc
