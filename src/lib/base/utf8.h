// UTF-8 validation and lossy repair: each maximal ill-formed subpart (the
// longest prefix of a sequence that could still have become valid, or else one
// byte) becomes one U+FFFD. Pure functions, safe on any thread.
#pragma once

#include <string>
#include <string_view>

namespace tc {

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// Appends `text` to `out` with each ill-formed subpart replaced by U+FFFD.
void append_valid_utf8(std::string& out, std::string_view text);

// `text` with each ill-formed subpart replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace tc
