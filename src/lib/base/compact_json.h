// The one writer of JSON text that goes to the page. Pure function, safe on
// any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tc {

// Compact JSON text of `value`: no white space, only the escapes JSON requires
// (", \ and control characters), UTF-8 unescaped; invalid UTF-8 becomes U+FFFD.
std::string to_compact_json(const nlohmann::json& value);

}  // namespace tc
