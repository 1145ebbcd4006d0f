// Why the fast path is exact: when the suffix and the name's last
// suffix.size() bytes are all ASCII, those bytes are whole characters that
// survive U+FFFD repair unchanged, and in the root locale an ASCII character
// lower-cases to its ASCII lower case whatever surrounds it (the only
// context-sensitive mapping there, Final_Sigma, changes the Σ itself, which
// is not ASCII). So the lower-cased name ends with exactly those bytes
// lower-cased, and nothing else can line up with the suffix.
#include "commands/lower_case_suffix.h"

#include <unicode/ucasemap.h>

#include <cstddef>
#include <new>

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
  UErrorCode status = U_ZERO_ERROR;
  // "" is ICU's root locale (nullptr would be the default locale).
  case_map_ = ucasemap_open("", 0, &status);
  if (U_FAILURE(status)) {
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    case_map_ = nullptr;
  }
}

LowerCaseSuffixMatcher::~LowerCaseSuffixMatcher() {
  if (case_map_ != nullptr) ucasemap_close(case_map_);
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
  if (case_map_ == nullptr) return false;
  std::string_view text = name;
  if (!is_valid_utf8(name)) {
    repaired_.clear();
    append_valid_utf8(repaired_, name);
    text = repaired_;
  }
  // Full mappings can grow a name (İ becomes i + U+0307): retry with the
  // length ICU asks for.
  if (lowered_.size() < text.size() + 16) lowered_.resize(text.size() + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucasemap_utf8ToLower(
        case_map_, lowered_.data(), static_cast<int32_t>(lowered_.size()),
        text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lowered_.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    if (U_FAILURE(status)) return false;
    return ends_with(
        std::string_view(lowered_.data(), static_cast<std::size_t>(length)),
        suffix_);
  }
  return false;
}

}  // namespace tc
