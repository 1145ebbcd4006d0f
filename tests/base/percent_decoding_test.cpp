#include "base/percent_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tc {
namespace {

struct Case {
  const char* text;
  const char* lenient;
  std::optional<std::string> strict;  // nullopt: refused
};

// The two strengths agree on well-formed text and part only at a "%" that
// does not start an escape.
const Case kCases[] = {
    {"%E7%85%A7%20a", "照 a", "照 a"},
    {"%2f%2F", "//", "//"},
    {"%41", "A", "A"},
    {"plain", "plain", "plain"},
    {"", "", ""},
    {"100%", "100%", std::nullopt},
    {"%zz%4", "%zz%4", std::nullopt},
    {"%4", "%4", std::nullopt},
    {"a%2", "a%2", std::nullopt},
    {"%41%", "A%", std::nullopt},
};

TEST(PercentDecode, LenientLeavesBrokenEscapesStrictRefusesThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(percent_decode_lenient(c.text), c.lenient);
    EXPECT_EQ(percent_decode_strict(c.text), c.strict);
  }
}

}  // namespace
}  // namespace tc
