// What the folder chooser offers while the user types a path, and which
// default folder it may create. Plain text functions, GTK-free, safe from any
// thread.
#pragma once

#include <string_view>

namespace tc {

// The name being typed: the text after the last "/" of `typed` (all of it
// when there is no "/"); empty right after a "/".
std::string_view typed_name(std::string_view typed);

// True when the location entry may list `candidate` for `typed`, the text
// before the cursor. A candidate is the typed folder part plus one name, with
// "/" after a folder ("/a/b/.del/"). A hidden name (leading ".") is offered
// only once the user has typed its leading ".".
bool completion_offers(std::string_view typed, std::string_view candidate);

// True when the entry may append a suggestion to `typed`: only to finish a
// name being typed. A text that ends in "/" (or is empty) already names a
// folder, and Enter must choose that folder, not a guessed subfolder.
bool completes_inline(std::string_view typed);

// True when both texts name the same absolute folder, compared as text after
// lexical normalization (repeated and trailing "/", "." and ".." parts).
bool same_folder(std::string_view a, std::string_view b);

}  // namespace tc
