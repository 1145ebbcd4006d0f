// Lexical POSIX path text functions ("/" is the only separator); they never
// touch the disk. Plain functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tc {

// Collapses repeated "/", drops "." parts and resolves ".." against the part
// before it; a ".." above the root is dropped, leading ".." of a relative path
// are kept. A trailing "/" is kept. The empty text gives ".".
std::string normalize_path(std::string_view path);

// Joins the non-empty parts with "/" and normalizes the result; an absolute
// later part does not restart the path ("/a" + "/b" is "/a/b"). No parts, or
// only empty ones, give ".".
std::string join_paths(const std::vector<std::string>& parts);

// Resolves the parts from right to left until the path is absolute, then
// prefixes `current_dir`; the result is normalized, without a trailing "/".
std::string resolve_paths(const std::vector<std::string>& parts,
                          std::string_view current_dir);

// The last part, ignoring trailing "/" ("/" and "" give "").
std::string base_name(std::string_view path);

// Everything before the last part, without trailing "/": "/a/b" gives "/a",
// "/a" gives "/", "a" gives ".", "" gives ".".
std::string dir_name(std::string_view path);

// The extension of the last part without its dot ("a.tar.gz" gives "gz");
// empty when the part has no dot after its first character (".bashrc").
std::string extension_of(std::string_view path);

// True when one "/"-separated part of `path` is exactly "..".
bool has_parent_component(std::string_view path);

}  // namespace tc
