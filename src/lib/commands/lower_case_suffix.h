// Tells whether the full Unicode lower-case mapping of a name (ICU, root
// locale, so independent of the user's locale) ends with a given suffix.
// One matcher per listing: it keeps its buffers between names. Not shared
// across threads.
#pragma once

#include <string>
#include <string_view>

#include "base/case_map.h"

namespace tc {

class LowerCaseSuffixMatcher {
 public:
  // `suffix` is compared as given (it is not lower-cased); ill-formed UTF-8
  // in it becomes U+FFFD.
  explicit LowerCaseSuffixMatcher(std::string_view suffix);
  LowerCaseSuffixMatcher(const LowerCaseSuffixMatcher&) = delete;
  LowerCaseSuffixMatcher& operator=(const LowerCaseSuffixMatcher&) = delete;

  // True when the lower-cased `name` (ill-formed UTF-8 read as U+FFFD) ends
  // with the suffix. Takes the ASCII fast path when it gives the same answer.
  bool matches(std::string_view name);

  // The same answer, always through ICU: for tests of the fast path.
  bool matches_by_icu(std::string_view name);

 private:
  std::string suffix_;
  bool suffix_is_ascii_ = false;
  CaseMap case_map_{CaseMap::Mapping::kLower};
  std::string repaired_;  // the name with U+FFFD, when it is ill-formed
  std::string lowered_;   // the one lower-cased copy of the current name
};

}  // namespace tc
