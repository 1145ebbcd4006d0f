// ASCII-only character rules: locale-free, unlike <cctype>, and safe on any
// thread. The fast paths of the Unicode-aware name rules are built on them.
#pragma once

#include <string_view>

namespace tc {

constexpr bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

constexpr char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace tc
