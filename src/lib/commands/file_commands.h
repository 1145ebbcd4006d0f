// The file commands: `open_folder` lists a folder's entries by
// extension, `movefile_to` sets a file aside into ".del". Plain synchronous
// functions without state; they block the calling thread while they work.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "commands/path_rules.h"

namespace tc {

// The reply record of movefile_to.
struct MoveReply {
  bool success = false;
  std::string message;
  bool operator==(const MoveReply&) const = default;
};

// Error texts of the two commands (exact; part of the interface).
inline constexpr char kFolderOpenError[] = "文件夹打开错误！";
inline constexpr char kSourceMissingError[] = "源文件不存在";
inline constexpr char kNoParentError[] = "无法获取源文件的父目录";
inline constexpr char kCreateDirErrorPrefix[] = "创建目录失败: ";
inline constexpr char kNoFileNameError[] = "无法获取文件名";
inline constexpr char kMoveErrorPrefix[] = "移动文件失败: ";
inline constexpr char kMovedToPrefix[] = "文件已移动到: ";

// The names of the entries of folder `path` whose full Unicode lower-case
// mapping (ICU, root locale) ends with "." + `ext`, spelled as on disk
// (invalid UTF-8 replaced by U+FFFD), in upper-case name order
// (sort_by_upper_case_name in base/name_case.h). A read error part-way ends
// the list there. Fails with kFolderOpenError when the folder cannot be
// opened (empty path, NUL in the path, missing, a file, not readable).
[[nodiscard]] Result<std::vector<std::string>> open_folder(std::string path,
                                                           std::string ext);

// Moves `file_path` into the ".del" folder of its own folder (created when
// missing), under its file name as passed. It never replaces an entry already
// in ".del": when the name is taken it uses the first free "stem (2).ext",
// "stem (3).ext", ...; the message names the real destination. A `file_path`
// that names nothing moves the one entry of its folder that differs from it
// in case only (base/name_case.h), still under the name as passed. Fails with
// one of the five error texts above; a failed move leaves the source in place.
[[nodiscard]] Result<MoveReply> movefile_to(std::string file_path);

// {"success":true,"message":"..."}: compact, keys in field order, only the
// escapes JSON requires, UTF-8 unescaped.
std::string serialize_move_reply(MoveReply reply);

// The host's message for an errno value, then " (os error N)".
std::string os_error_text(int error_number);

}  // namespace tc
