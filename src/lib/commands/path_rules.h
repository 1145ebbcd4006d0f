// Pure path-text rules for movefile_to: the folder part, the file
// name and joining, under Windows rules or POSIX rules. Nothing here touches
// the disk; every function is a plain function of its arguments, safe on any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

enum class PathRules {
  // "\" and "/" separate; drive ("C:"), share ("\\server\share") and verbatim
  // ("\\?\...") prefixes and the root are not components; "\" is put between
  // joined parts.
  kWindows,
  // Only "/" separates; "/" is the root and is put between joined parts.
  kPosix,
};

// The rules of the host the program runs on; they apply to the disk.
#ifdef _WIN32
inline constexpr PathRules kHostPathRules = PathRules::kWindows;
#else
inline constexpr PathRules kHostPathRules = PathRules::kPosix;
#endif

// The path without its last component ("C:\photos\a.jpg" -> "C:\photos",
// "C:\a.jpg" -> "C:\", "a.jpg" -> ""), with trailing separators and "."
// components ignored. nullopt when the path is only a prefix or a root, or
// empty: it has no folder part.
std::optional<std::string> path_parent(std::string_view path, PathRules rules);

// The last component, spelled as written. nullopt when the last component is
// "..", ".", a prefix or a root, or the path is empty.
std::optional<std::string> path_file_name(std::string_view path,
                                          PathRules rules);

// `folder` joined with the relative component `name`: a separator ("\" or
// "/" by the rules) is put between them unless `folder` is empty or already
// ends with a separator (or, under Windows rules, is a bare drive "C:").
// REQUIRES: `name` is a single relative component.
std::string path_join(std::string_view folder, std::string_view name,
                      PathRules rules);

}  // namespace tc
