// Names as a case-ignoring file system treats them: finding a folder entry by
// a name whose extension may differ from it in case (the page spells
// extensions in lower case, cameras write them in upper case), and listing
// names in the order such a file system keeps them. Safe on any thread.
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

// The entry that `path` names when the page spells its extension otherwise
// than the disk: `path` itself when its folder holds an entry of exactly that
// name, else the folder text as written followed by an entry whose base name
// (the name up to its last ".") is byte for byte that of the last component
// and whose extension equals it ignoring case. Of several such entries
// (x.JPG and x.Jpg) the first in open_folder's order, so each listed file can
// be reached in turn. The base name is never matched ignoring case: beside
// IMG_1.JPG, "img_1.jpg" is another shot's name. nullopt when there is no such
// entry, when the folder cannot be listed to the end, and when `path` has no
// name to look up (empty, a NUL, a trailing "/", "." or "..").
std::optional<std::string> find_entry_ignoring_extension_case(std::string_view path);

// Sorts `names` as a case-ignoring file system indexes a folder: by their
// UTF-16 units, each replaced by its simple upper-case mapping (ICU; a
// surrogate unit stays itself), compared as unsigned numbers; names equal
// under that comparison by their UTF-8 bytes. So "a.jpg" comes before
// "B.jpg", "_" after every letter, and "A.jpg" before "a.JPG".
// REQUIRES: every name is well-formed UTF-8 (an ill-formed sequence is
// ordered as U+FFFD).
void sort_by_upper_case_name(std::vector<std::string>& names);

}  // namespace tc
