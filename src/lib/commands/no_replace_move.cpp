// The move that never replaces an entry of the destination's name.
#include "commands/no_replace_move.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "commands/path_rules.h"

namespace tc {
namespace {

int link_then_unlink(const std::string& source,
                     const std::string& destination) {
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    // link() never replaces: it fails with EEXIST when the name is taken.
    if (link(source.c_str(), destination.c_str()) == 0) {
      if (unlink(source.c_str()) == 0) return 0;
      const int error = errno;
      unlink(destination.c_str());  // undo: the source stays where it was
      return error;
    }
    const int error = errno;
    if (error == EEXIST) return error;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS &&
        error != EMLINK) {
      return error;
    }
    // No hard links here: fall through to check-then-rename.
  }
  // Not atomic: a rival could take the name between the check and the
  // rename. rename() still refuses to put a folder over a non-empty folder.
  struct stat existing;
  if (lstat(destination.c_str(), &existing) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  if (rename(source.c_str(), destination.c_str()) == 0) return 0;
  return errno;
}

}  // namespace

std::string numbered_name(std::string_view file_name, int n) {
  const std::string number = " (" + std::to_string(n) + ")";
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return std::string(file_name) + number;
  }
  return std::string(file_name.substr(0, dot)) + number +
         std::string(file_name.substr(dot));
}

int rename_no_replace(const std::string& source, const std::string& destination,
                      ClaimMethod method) {
  if (method == ClaimMethod::kAuto) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(),
                  RENAME_NOREPLACE) == 0) {
      return 0;
    }
    const int error = errno;
    // EINVAL also means "a folder into itself": the fallback's rename()
    // refuses that the same way.
    if (error != EINVAL && error != ENOSYS) return error;
  }
  return link_then_unlink(source, destination);
}

MoveOutcome move_without_replacing(const std::string& source,
                                   const std::string& folder,
                                   std::string_view file_name,
                                   ClaimMethod method) {
  constexpr int kMaxNumber = 100000;
  MoveOutcome outcome;
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string name =
        n == 1 ? std::string(file_name) : numbered_name(file_name, n);
    std::string destination = path_join(folder, name, kHostPathRules);
    outcome.error = rename_no_replace(source, destination, method);
    if (outcome.error == 0) {
      outcome.destination = std::move(destination);
      return outcome;
    }
    if (outcome.error != EEXIST && outcome.error != ENOTEMPTY) return outcome;
  }
  return outcome;
}

}  // namespace tc
