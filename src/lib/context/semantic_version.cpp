/*
 * Parses a semantic version with a hand-written scanner. One index, `at`, moves through the text:
 * number reads each of the three numeric fields, and identifiers reads the dot-separated
 * pre-release and build parts. Each failure becomes a message that describe builds from the
 * character at `at`. to_string writes the same fields back in the same order.
 */
#include "context/semantic_version.h"

#include <cctype>
#include <limits>

namespace tc {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

std::string describe(std::string_view text, std::size_t at) {
  // At the end of input there is no character to quote; for example, "1.2" gives "unexpected end
  // of input after minor version number".
  if (at >= text.size()) return "unexpected end of input";
  return std::string("unexpected character '") + text[at] + "'";
}

// Parses a number without leading zeros at `at`; advances `at`.
Result<std::uint64_t> number(std::string_view text, std::size_t& at, const char* what) {
  const std::size_t start = at;
  std::uint64_t value = 0;
  while (at < text.size() && is_digit(text[at])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tests before multiplying, so value * 10 + digit never wraps: "18446744073709551615" parses,
    // and "18446744073709551616" fails.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return Result<std::uint64_t>::failure(std::string("value of ") + what +
                                            " exceeds the largest 64-bit number");
    }
    value = value * 10 + digit;
    ++at;
  }
  if (at == start) {
    return Result<std::uint64_t>::failure(describe(text, at) + " while parsing " + what);
  }
  // A lone "0" is allowed; "01" is not.
  if (at - start > 1 && text[start] == '0') {
    return Result<std::uint64_t>::failure(std::string("invalid leading zero in ") + what);
  }
  return value;
}

// Dot-separated identifiers up to `stop` (or the end); advances `at`.
Result<std::string> identifiers(std::string_view text, std::size_t& at, char stop,
                                bool numeric_rules, const char* what) {
  const std::size_t start = at;
  while (true) {
    const std::size_t part = at;
    bool all_digits = true;
    while (at < text.size() && is_ident_char(text[at])) {
      // Tracks whether the part is purely numeric, since only such parts fall under the
      // leading-zero rule.
      all_digits = all_digits && is_digit(text[at]);
      ++at;
    }
    // An empty part: "1.0.0-" reports an empty identifier, and "1.0.0-a..b" quotes the second '.'.
    if (at == part) {
      return Result<std::string>::failure(
          (at >= text.size() ? std::string("empty identifier") : describe(text, at)) + " in " +
          what);
    }
    // Only the pre-release applies this rule: "1.0.0-01" fails, while "1.0.0-0a" and "1.0.0+01"
    // pass.
    if (numeric_rules && all_digits && at - part > 1 && text[part] == '0') {
      return Result<std::string>::failure(std::string("invalid leading zero in ") + what +
                                          " identifier");
    }
    if (at < text.size() && text[at] == '.') {
      ++at;
      continue;
    }
    // Any character other than `stop` is an error here, so a run ends only at the end of input or
    // at `stop`, which is left for the caller.
    if (at < text.size() && text[at] != stop) {
      return Result<std::string>::failure(describe(text, at) + " in " + what);
    }
    return std::string(text.substr(start, at - start));
  }
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  if (text.empty())
    return Result<SemanticVersion>::failure("empty string, expected a semver version");
  SemanticVersion v;
  std::size_t at = 0;
  const char* names[3] = {"major version number", "minor version number", "patch version number"};
  std::uint64_t* fields[3] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = number(text, at, names[i]);
    if (!n) return Result<SemanticVersion>::failure(n.error());
    *fields[i] = n.value();
    // Only the first two numbers need a dot after them; the patch number may end the text.
    if (i < 2) {
      if (at >= text.size() || text[at] != '.') {
        return Result<SemanticVersion>::failure(describe(text, at) + " after " + names[i]);
      }
      ++at;
    }
  }
  if (at < text.size() && text[at] == '-') {
    ++at;
    auto pre = identifiers(text, at, '+', true, "pre-release version");
    if (!pre) return Result<SemanticVersion>::failure(pre.error());
    v.pre = std::move(pre).value();
  }
  if (at < text.size() && text[at] == '+') {
    ++at;
    auto build = identifiers(text, at, '\0', false, "build metadata");
    if (!build) return Result<SemanticVersion>::failure(build.error());
    v.build = std::move(build).value();
  }
  // Catches anything after the patch number that begins neither part; for example, "1.2.3x" quotes
  // 'x'.
  if (at != text.size()) {
    return Result<SemanticVersion>::failure(describe(text, at) + " after patch version number");
  }
  return v;
}

}  // namespace tc
