// Why the ASCII fast path of the comparison is exact: full case folding maps
// A-Z to a-z and every other ASCII character to itself. It is taken only when
// both names are ASCII, since some other characters fold to ASCII (the Kelvin
// sign K to "k", the long s to "s").
//
// The sort key writes each upper-cased UTF-16 unit on its own as UTF-8 would
// write that number (surrogates too, three bytes each). UTF-8 keeps the
// order of numbers and no unit's bytes are a prefix of another's, so
// comparing keys byte by byte compares the units in order, and an ASCII
// unit is its own single byte.
#include "base/name_case.h"

#include <dirent.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/case_map.h"
#include "base/posix_holders.h"
#include "base/utf8.h"

namespace tc {
namespace {

// Compares names with one target name; folds the target once and keeps the
// buffers between names.
class NameMatcher {
 public:
  explicit NameMatcher(std::string_view target)
      : target_(target), target_is_ascii_(is_ascii(target)) {}
  NameMatcher(const NameMatcher&) = delete;
  NameMatcher& operator=(const NameMatcher&) = delete;

  bool matches(std::string_view name) {
    if (name == target_) return true;
    if (target_is_ascii_ && is_ascii(name)) {
      return ascii_equal_ignoring_case(name, target_);
    }
    if (!target_folded_) {
      target_folded_ = true;
      target_valid_ = fold(target_, folded_target_);
    }
    return target_valid_ && fold(name, folded_name_) &&
           folded_name_ == folded_target_;
  }

 private:
  // Folds well-formed UTF-8 into `out`; false for anything else. The map is
  // opened on the first name that needs it.
  bool fold(std::string_view text, std::string& out) {
    if (!is_valid_utf8(text)) return false;
    if (!case_map_) case_map_.emplace(CaseMap::Mapping::kFold);
    return case_map_->map(text, out);
  }

  std::string_view target_;
  bool target_is_ascii_;
  bool target_folded_ = false;
  bool target_valid_ = false;
  std::string folded_target_;
  std::string folded_name_;
  std::optional<CaseMap> case_map_;
};

void append_unit(std::string& key, char16_t unit) {
  if (unit < 0x80) {
    key += static_cast<char>(unit);
  } else if (unit < 0x800) {
    key += static_cast<char>(0xC0 | (unit >> 6));
    key += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    key += static_cast<char>(0xE0 | (unit >> 12));
    key += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    key += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

// Writes the sort key of `name` into `key` (see the top of the file).
void upper_case_key(std::string_view name, std::string& key) {
  key.clear();
  std::size_t i = 0;
  // Names are mostly ASCII: upper-case byte by byte until the first that is
  // not (ASCII letters are the only ASCII units whose mapping changes them).
  for (; i < name.size(); ++i) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) break;
    key += ascii_upper(c);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  auto at = static_cast<int32_t>(i);
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) c = 0xFFFD;
    if (U_IS_BMP(c)) {
      const UChar32 upper = u_toupper(c);
      // One unit maps to one unit.
      append_unit(key, static_cast<char16_t>(U_IS_BMP(upper) ? upper : c));
    } else {
      append_unit(key, U16_LEAD(c));
      append_unit(key, U16_TRAIL(c));
    }
  }
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return NameMatcher(a).matches(b);
}

std::optional<std::string> find_entry_ignoring_extension_case(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view prefix =
      slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  const std::string_view name = path.substr(prefix.size());
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // The base name with its dot; without a dot only the exact name can match.
  const std::size_t dot = name.rfind('.');
  const std::string_view stem =
      dot == std::string_view::npos ? std::string_view() : name.substr(0, dot + 1);
  // "dir/" lists as "dir" does; a bare name is in the current folder.
  const std::string folder = prefix.empty() ? "." : std::string(prefix);
  const UniqueDir dir(opendir(folder.c_str()));
  if (dir == nullptr) return std::nullopt;

  NameMatcher extension(stem.empty() ? name : name.substr(stem.size()));
  std::vector<std::string> found;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view entry_name(entry->d_name,
                                      std::strlen(entry->d_name));
    if (entry_name == name) return std::string(path);
    if (stem.empty() || !entry_name.starts_with(stem)) continue;
    // The entry's own extension starts where the asked one does.
    const std::string_view rest = entry_name.substr(stem.size());
    if (rest.find('.') != std::string_view::npos) continue;
    if (extension.matches(rest)) found.emplace_back(entry_name);
  }
  // A listing cut short may hide an exact entry or one that comes earlier.
  if (errno != 0 || found.empty()) return std::nullopt;
  sort_by_upper_case_name(found);
  return std::string(prefix) + found.front();
}

void sort_by_upper_case_name(std::vector<std::string>& names) {
  // Each key is made once, into one buffer. Camera names differ early
  // ("DSC_0001"), so a comparison mostly ends at the first eight bytes of the
  // keys, held as one number whose order is theirs.
  struct Entry {
    std::uint64_t head;
    std::size_t offset;
    std::size_t length;
    std::size_t index;
  };
  std::string keys;
  std::string key;
  std::vector<Entry> entries(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    upper_case_key(names[i], key);
    std::uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      head = (head << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    }
    entries[i] = {head, keys.size(), key.size(), i};
    keys += key;
  }
  const auto key_of = [&keys](const Entry& e) {
    return std::string_view(keys).substr(e.offset, e.length);
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // Zero padding makes equal heads of keys that still differ (a key ending
    // early, or a NUL), so only unequal heads decide alone.
    if (a.head != b.head) return a.head < b.head;
    const int by_key = key_of(a).compare(key_of(b));
    return by_key != 0 ? by_key < 0 : names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Entry& e : entries) sorted.push_back(std::move(names[e.index]));
  names.swap(sorted);
}

}  // namespace tc
