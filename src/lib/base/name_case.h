// Names as a case-ignoring file system treats them: finding a folder entry by
// a name that may differ from it in case only (the page spells extensions in
// lower case, cameras write them in upper case), and listing names in the
// order such a file system keeps them. Safe on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Sorts `names` as a case-ignoring file system indexes a folder: by their
// UTF-16 units, each replaced by its simple upper-case mapping (ICU; a
// surrogate unit stays itself), compared as unsigned numbers; names equal
// under that comparison by their UTF-8 bytes. So "a.jpg" comes before
// "B.jpg", "_" after every letter, and "A.jpg" before "a.JPG".
// REQUIRES: every name is well-formed UTF-8 (an ill-formed sequence is
// ordered as U+FFFD).
void sort_by_upper_case_name(std::vector<std::string>& names);

}  // namespace tc
