// A glob compiled once and matched against a whole text, case-sensitively:
// "*" matches any run of characters ("/" included), "?" any one character,
// "\" makes the next character literal. Immutable; safe to share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tc {

class GlobPattern {
 public:
  // Returns the compiled pattern, or an error naming the fault (a "\" with
  // nothing after it).
  static Result<GlobPattern> compile(std::string_view text);

  // True when the whole of `text` matches.
  bool matches(std::string_view text) const;

  const std::string& text() const { return text_; }

  bool operator==(const GlobPattern& other) const {
    return text_ == other.text_;
  }

 private:
  enum class TokenKind : char { kLiteral, kAnyOne, kAnyRun };
  struct Token {
    TokenKind kind;
    char literal;  // set for kLiteral
  };

  GlobPattern() = default;

  std::string text_;
  std::vector<Token> tokens_;
};

// Window and webview labels are matched by the same glob.
using LabelPattern = GlobPattern;
// The URL pattern of a remote origin.
using UrlPattern = GlobPattern;

}  // namespace tc
