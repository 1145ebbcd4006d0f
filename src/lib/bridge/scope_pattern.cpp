#include "bridge/scope_pattern.h"

#include <vector>

namespace tc {

bool scope_pattern_matches(std::string_view pattern, std::string_view path) {
  // Dynamic programming over (pattern position, path position): linear in
  // pattern * path, so hostile patterns cannot make it explode.
  const size_t n = path.size();
  std::vector<char> cur(n + 1, 0), next(n + 1, 0);
  // cur[j]: pattern[i..] matches path[j..]; computed from the end backwards.
  cur[n] = 1;
  size_t i = pattern.size();
  while (i > 0) {
    // Find the token ending at i.
    size_t start = i - 1;
    bool double_star = false, slash_after = false;
    if (pattern[start] == '*' && start > 0 && pattern[start - 1] == '*') {
      start -= 1;
      double_star = true;
    } else if (pattern[start] == '/' && start >= 2 && pattern[start - 1] == '*' &&
               pattern[start - 2] == '*') {
      start -= 2;
      double_star = true;
      slash_after = true;
    }
    std::fill(next.begin(), next.end(), 0);
    bool after_slash = false;  // some "/" at k >= j with cur[k + 1]
    for (size_t j = n + 1; j-- > 0;) {
      if (j < n && path[j] == '/' && cur[j + 1]) after_slash = true;
      char m = 0;
      if (double_star) {
        // "**" or "**/": any run; "**/" may also match nothing at all.
        if (slash_after) {
          m = cur[j] || after_slash;
        } else {
          m = cur[j] || (j < n && next[j + 1]);
        }
      } else if (pattern[start] == '*') {
        m = cur[j] || (j < n && path[j] != '/' && next[j + 1]);
      } else if (j < n) {
        char p = pattern[start];
        m = (p == '?' ? path[j] != '/' : path[j] == p) && cur[j + 1];
      }
      next[j] = m;
    }
    std::swap(cur, next);
    i = start;
  }
  return cur[0] != 0;
}

}  // namespace tc
