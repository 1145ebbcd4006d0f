// Percent-decoding of URL paths, as the page's encodeURIComponent wrote them.
// Pure function, safe on any thread.
#pragma once

#include <string>
#include <string_view>

namespace tc {

// The bytes `text` stands for; a "%" not followed by two hex digits stays as
// it is. The result may be ill-formed UTF-8: callers that need text repair it.
std::string percent_decode(std::string_view text);

}  // namespace tc
