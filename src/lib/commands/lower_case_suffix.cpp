// Why the fast path is exact: when the suffix and the name's last
// suffix.size() bytes are all ASCII, those bytes are whole characters that
// survive U+FFFD repair unchanged, and in the root locale an ASCII character
// lower-cases to its ASCII lower case whatever surrounds it (the only
// context-sensitive mapping there, Final_Sigma, changes the Σ itself, which
// is not ASCII). So the lower-cased name ends with exactly those bytes
// lower-cased, and nothing else can line up with the suffix.
#include "commands/lower_case_suffix.h"

#include <cstddef>

#include "base/ascii.h"
#include "base/utf8.h"

namespace tc {
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

LowerCaseSuffixMatcher::LowerCaseSuffixMatcher(std::string_view suffix)
    : suffix_(to_valid_utf8(suffix)) {
  suffix_is_ascii_ = is_ascii(suffix_);
}

bool LowerCaseSuffixMatcher::matches(std::string_view name) {
  const std::size_t n = suffix_.size();
  if (suffix_is_ascii_ && name.size() >= n) {
    const std::string_view tail = name.substr(name.size() - n);
    if (is_ascii(tail)) {
      for (std::size_t i = 0; i < n; ++i) {
        if (ascii_lower(tail[i]) != suffix_[i]) return false;
      }
      return true;
    }
  }
  return matches_by_icu(name);
}

bool LowerCaseSuffixMatcher::matches_by_icu(std::string_view name) {
  std::string_view text = name;
  if (!is_valid_utf8(name)) {
    repaired_.clear();
    append_valid_utf8(repaired_, name);
    text = repaired_;
  }
  return case_map_.map(text, lowered_) && ends_with(lowered_, suffix_);
}

}  // namespace tc
