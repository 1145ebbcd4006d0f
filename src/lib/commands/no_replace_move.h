// Moving a file into a folder without ever replacing what is there (the
// mended fault of movefile_to). Internal to the commands and their tests.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tc {

// How the destination name is claimed.
enum class ClaimMethod {
  // renameat2(RENAME_NOREPLACE), falling back to kLinkUnlink when the file
  // system cannot do it (EINVAL).
  kAuto,
  // link() then unlink(): atomic claim for anything but folders; a folder
  // falls back to "check, then rename", the safest form left.
  kLinkUnlink,
};

// `file_name` with " (n)" put before its extension: "a.jpg" -> "a (2).jpg",
// "a" -> "a (2)", ".hidden" -> ".hidden (2)". The extension is what follows
// the last "." that is not the name's first character.
std::string numbered_name(std::string_view file_name, int n);

// Renames `source` to `destination` only if no entry of that name exists.
// Returns 0, or the errno value of the failure (EEXIST: the name is taken).
int rename_no_replace(const std::string& source, const std::string& destination,
                      ClaimMethod method = ClaimMethod::kAuto);

// Moves `source` into `folder` under `file_name`, or under the first free
// numbered_name(file_name, 2), (…, 3), ... when that is taken. Returns the
// destination path (folder joined by the host's rules), or the errno value of
// the failure as the error text's number.
struct MoveOutcome {
  int error = 0;            // 0 on success
  std::string destination;  // where the file went (on success)
};
MoveOutcome move_without_replacing(const std::string& source,
                                   const std::string& folder,
                                   std::string_view file_name,
                                   ClaimMethod method = ClaimMethod::kAuto);

}  // namespace tc
