/*
 * Wraps an ICU case mapper opened for the root locale; map lowers or folds UTF-8 into a buffer the
 * caller keeps between calls. map grows that buffer once if ICU reports it too small.
 */
#include "base/case_map.h"

#include <unicode/ucasemap.h>

#include <cstdint>
#include <limits>
#include <new>

namespace tc {

CaseMap::CaseMap(Mapping mapping) : mapping_(mapping) {
  UErrorCode status = U_ZERO_ERROR;
  // "" is ICU's root locale (nullptr would be the default locale).
  case_map_ = ucasemap_open(
      "", mapping == Mapping::kFold ? U_FOLD_CASE_DEFAULT : 0, &status);
  // Every failure except running out of memory leaves case_map_ null. After that, map returns
  // false for every text.
  if (U_FAILURE(status)) {
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    case_map_ = nullptr;
  }
}

CaseMap::~CaseMap() {
  if (case_map_ != nullptr) ucasemap_close(case_map_);
}

bool CaseMap::map(std::string_view text, std::string& out) {
  // Keeping the text under a quarter of INT32_MAX lets text.size() + 16 still fit in the int32_t
  // capacity passed to ICU.
  if (case_map_ == nullptr ||
      text.size() > std::numeric_limits<int32_t>::max() / 4) {
    return false;
  }
  // Retry once with the length ICU asks for when the text grew.
  if (out.size() < text.size() + 16) out.resize(text.size() + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const auto capacity = static_cast<int32_t>(out.size());
    const auto length = static_cast<int32_t>(text.size());
    const int32_t written =
        mapping_ == Mapping::kFold
            ? ucasemap_utf8FoldCase(case_map_, out.data(), capacity,
                                    text.data(), length, &status)
            : ucasemap_utf8ToLower(case_map_, out.data(), capacity,
                                   text.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow, written is the full length ICU needs. For example, a 20-byte text with a
      // 36-byte buffer that maps to 40 bytes resizes the buffer to 41, and the second pass fits.
      out.resize(static_cast<std::size_t>(written) + 1);
      continue;
    }
    if (U_FAILURE(status)) return false;
    // Trims the buffer to the exact mapped length, dropping the spare bytes.
    out.resize(static_cast<std::size_t>(written));
    return true;
  }
  // Reached only when the second pass overflows too.
  return false;
}

}  // namespace tc
