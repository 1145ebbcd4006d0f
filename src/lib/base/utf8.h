// UTF-8 validation and lossy repair: every maximal ill-formed subpart becomes
// U+FFFD (the Unicode "best practice", as WHATWG decoders and Rust's
// from_utf8_lossy do). Pure functions, safe on any thread.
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
