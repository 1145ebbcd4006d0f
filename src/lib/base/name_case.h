// Finding a folder entry by a name that may differ from it in case only, as a
// case-ignoring file system would find it: the page spells extensions in
// lower case, cameras write them in upper case. Safe on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

// True when `a` and `b` are equal under full Unicode case folding (ICU,
// default folding, no locale). A name that is not well-formed UTF-8 equals
// only itself.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The entry that `path` names on a case-ignoring file system: `path` itself
// when its folder holds an entry of exactly that name, else the folder text
// as written followed by the one entry whose name equals the last component
// ignoring case. nullopt when there is no such entry or there are several
// (a.JPG and a.Jpg: guessing could set aside the wrong file), when the folder
// cannot be listed to the end, and when `path` has no name to look up (empty,
// a NUL, a trailing "/", "." or ".."). Only the last component is looked up.
std::optional<std::string> find_entry_ignoring_case(std::string_view path);

}  // namespace tc
