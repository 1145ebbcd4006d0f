// A permission pattern (window and webview labels, remote URLs) compiled once
// and matched against a whole text, case-sensitively: "*" matches any run of
// characters, "/" included (unlike a scope pattern, scope_pattern.h), "?" any
// one character, "\" makes the next character literal. Immutable; safe to
// share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tc {

class PermissionPattern {
 public:
  // Returns the compiled pattern, or an error naming the fault (a "\" with
  // nothing after it).
  static Result<PermissionPattern> compile(std::string_view text);

  // True when the whole of `text` matches.
  bool matches(std::string_view text) const;

  const std::string& text() const { return text_; }

  bool operator==(const PermissionPattern& other) const {
    return text_ == other.text_;
  }

 private:
  enum class TokenKind : char { kLiteral, kAnyOne, kAnyRun };
  struct Token {
    TokenKind kind;
    char literal;  // set for kLiteral
  };

  PermissionPattern() = default;

  std::string text_;
  std::vector<Token> tokens_;
};

// Window and webview labels are matched by the same glob.
using LabelPattern = PermissionPattern;
// The URL pattern of a remote origin.
using UrlPattern = PermissionPattern;

}  // namespace tc
