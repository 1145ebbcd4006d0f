// Percent-decoding of URL paths, as the page's encodeURIComponent wrote them,
// in two strengths: lenient for the paths of files and pages, where a stray
// "%" is part of a name, and strict for the bridge's command names, where a
// malformed escape means a malformed request. Pure functions, safe on any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

// The bytes `text` stands for; a "%" not followed by two hex digits stays as
// it is. The result may be ill-formed UTF-8: callers that need text repair it.
std::string percent_decode_lenient(std::string_view text);

// The bytes `text` stands for; nullopt when a "%" is not followed by two hex
// digits.
std::optional<std::string> percent_decode_strict(std::string_view text);

}  // namespace tc
