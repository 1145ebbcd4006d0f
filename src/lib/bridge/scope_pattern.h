// Scope patterns: the path patterns of the local-file protocol scope, where
// "*" stops at "/" and "**" crosses it (unlike a permission pattern,
// permissions/permission_pattern.h). Pure, safe from any thread.
#pragma once

#include <string_view>

namespace tc {

// True when `path` matches `pattern` as a whole: "**" matches any text,
// "/" included; "*" any text without "/"; "?" one character other than "/";
// every other character itself. "**/" also matches nothing, so "**/*" admits
// "/a.jpg" as well as "/photos/2024/a.jpg".
bool scope_pattern_matches(std::string_view pattern, std::string_view path);

}  // namespace tc
