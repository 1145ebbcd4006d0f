// ICU's full case mappings of UTF-8 text in the root locale, so independent
// of the user's locale: lower case, or case folding. One map per user; it
// keeps ICU's mapper between texts. Not shared across threads.
#pragma once

#include <string>
#include <string_view>

struct UCaseMap;

namespace tc {

class CaseMap {
 public:
  enum class Mapping { kLower, kFold };

  // Throws std::bad_alloc when ICU runs out of memory; any other ICU failure
  // leaves a map whose every mapping fails.
  explicit CaseMap(Mapping mapping);
  ~CaseMap();
  CaseMap(const CaseMap&) = delete;
  CaseMap& operator=(const CaseMap&) = delete;

  // Writes the mapping of `text` into `out` and returns true; false when ICU
  // fails (ill-formed UTF-8 among others) or the text is too long for it.
  // A mapping may grow the text (ß folds to "ss", İ lowers to i + U+0307).
  // REQUIRES: `text` does not overlap `out`.
  bool map(std::string_view text, std::string& out);

 private:
  Mapping mapping_;
  UCaseMap* case_map_ = nullptr;
};

}  // namespace tc
