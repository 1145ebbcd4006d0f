/*
 * Compiles a glob into tokens once, then matches whole texts against it with a backtracking scan.
 */
#include "permissions/permission_pattern.h"

#include <cstddef>

namespace tc {

Result<PermissionPattern> PermissionPattern::compile(std::string_view text) {
  PermissionPattern pattern;
  pattern.text_ = std::string(text);
  pattern.tokens_.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        return Result<PermissionPattern>::failure("pattern \"" + std::string(text) +
                                            "\" ends with a dangling \"\\\"");
      }
      // The escaped character becomes a plain literal, so a\*b compiles to three literals and
      // matches only the text a*b.
      pattern.tokens_.push_back({TokenKind::kLiteral, text[++i]});
    } else if (c == '*') {
      // A run of stars matches what one star matches.
      if (pattern.tokens_.empty() ||
          pattern.tokens_.back().kind != TokenKind::kAnyRun) {
        pattern.tokens_.push_back({TokenKind::kAnyRun, '\0'});
      }
    } else if (c == '?') {
      pattern.tokens_.push_back({TokenKind::kAnyOne, '\0'});
    } else {
      pattern.tokens_.push_back({TokenKind::kLiteral, c});
    }
  }
  return pattern;
}

bool PermissionPattern::matches(std::string_view text) const {
  // Greedy scan that, on a mismatch, lets the last star swallow one more
  // character: O(pattern * text) at worst, no recursion.
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star_p = tokens_.size();
  std::size_t star_t = 0;
  while (t < text.size()) {
    if (p < tokens_.size()) {
      const Token& token = tokens_[p];
      if (token.kind == TokenKind::kAnyRun) {
        // Records the star's token and text position; at first the star matches nothing.
        star_p = p++;
        star_t = t;
        continue;
      }
      if (token.kind == TokenKind::kAnyOne || token.literal == text[t]) {
        ++p;
        ++t;
        continue;
      }
    }
    // If a mismatch comes with no earlier star, the match fails; otherwise the star swallows one
    // more character. For a*c against abc, c fails on b, the star then takes b, and c matches.
    if (star_p == tokens_.size()) return false;
    p = star_p + 1;
    t = ++star_t;
  }
  while (p < tokens_.size() && tokens_[p].kind == TokenKind::kAnyRun) ++p;
  return p == tokens_.size();
}

}  // namespace tc
