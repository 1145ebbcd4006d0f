/*
 * Tests PermissionPattern, a glob compiled from text and matched against the whole of a string,
 * case-sensitively. In it "*" matches any run including an empty one, "?" matches exactly one
 * character, and a backslash makes the next character literal. compile fails on a trailing
 * backslash, and text() gives back the source unchanged. One test checks that many stars still
 * match in reasonable time.
 */
#include "permissions/permission_pattern.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

TEST(PermissionPattern, MatchesWholeTextCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // "a**b" matches "ab" because each star may match nothing. "*.jpg" against "x.jpg.png" fails
  // because the match must reach the end of the text. The empty pattern matches only the empty
  // text.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"main", "", false},
      {"main", "xmain", false},
      {"https://*", "https://example.com/a/b?c=d", true},
      {"https://*", "https://", true},
      {"https://*", "HTTPS://example.com", false},
      {"https://*", "http://example.com", false},
      {"https://*", " https://example.com", false},
      {"mailto:*", "mailto:someone@example.com", true},
      {"a*b*c", "axxbyybzzc", true},
      {"a*b*c", "axxbyybzz", false},
      {"*.jpg", "x.jpg.png", false},
      {"a**b", "ab", true},
      {"win?", "win1", true},
      {"win?", "win", false},
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.text);
    Result<PermissionPattern> pattern = PermissionPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok());
    EXPECT_EQ(pattern.value().matches(c.text), c.matches);
    EXPECT_EQ(pattern.value().text(), c.pattern);
  }
}

TEST(PermissionPattern, DanglingEscapeDoesNotCompile) {
  // The backslash has nothing after it to escape, so compile reports an error that mentions
  // "dangling".
  Result<PermissionPattern> pattern = PermissionPattern::compile("main\\");
  ASSERT_FALSE(pattern.ok());
  EXPECT_NE(pattern.error().find("dangling"), std::string::npos);
}

TEST(PermissionPattern, ManyStarsStayFast) {
  // Backtracking that recursed per star would take exponential time here.
  Result<PermissionPattern> pattern =
      PermissionPattern::compile("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b");
  ASSERT_TRUE(pattern.ok());
  // There is no 'b' in the text, so every placement of the stars has to fail.
  EXPECT_FALSE(pattern.value().matches(std::string(5000, 'a')));
}

}  // namespace
}  // namespace tc
