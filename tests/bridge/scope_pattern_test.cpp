#include "bridge/scope_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

TEST(ScopePattern, Matches) {
  struct Case {
    const char* pattern;
    const char* path;
    bool want;
  } cases[] = {
      {"**/*", "/a.jpg", true},
      {"**/*", "/home/u/photos/2024/IMG_1.JPG", true},
      {"**/*", "relative.jpg", true},
      {"/home/*", "/home/a.jpg", true},
      {"/home/*", "/home/u/a.jpg", false},
      {"/home/**", "/home/u/a.jpg", true},
      {"/home/**/*.jpg", "/home/a.jpg", true},
      {"/home/**/*.jpg", "/home/u/v/a.jpg", true},
      {"/home/**/*.jpg", "/home/u/v/a.png", false},
      {"/home/**/*.jpg", "/homeX/a.jpg", false},
      {"/a/?.jpg", "/a/b.jpg", true},
      {"/a/?.jpg", "/a//.jpg", false},
      {"/a/b", "/a/b", true},
      {"/a/b", "/a/bc", false},
      {"", "", true},
      {"", "/a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
    EXPECT_EQ(scope_pattern_matches(c.pattern, c.path), c.want);
  }
}

TEST(ScopePattern, ManyStarsStayFast) {
  // Would take exponential time in a naive backtracking matcher.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "b";
  // Neither subject holds a "b" or an "x", so both must fail; the point is that they fail quickly.
  EXPECT_FALSE(scope_pattern_matches(pattern, std::string(2000, 'a')));
  EXPECT_FALSE(scope_pattern_matches("**/**/**/**/**/**/x", "/" + std::string(2000, 'a')));
}

}  // namespace
}  // namespace tc
