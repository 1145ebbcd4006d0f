#include "base/case_map.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

TEST(CaseMap, MapsInTheRootLocaleAndMayGrowTheText) {
  struct Case {
    CaseMap::Mapping mapping;
    const char* text;
    const char* want;
  } cases[] = {
      {CaseMap::Mapping::kLower, "DSC_0001.JPG", "dsc_0001.jpg"},
      {CaseMap::Mapping::kLower, "I", "i"},  // not the Turkish dotless ı
      {CaseMap::Mapping::kLower, "\xC4\xB0", "i\xCC\x87"},  // İ grows
      {CaseMap::Mapping::kFold, "Stra\xC3\x9F" "e", "strasse"},  // ß grows
      {CaseMap::Mapping::kFold, "\xE2\x84\xAA", "k"},  // Kelvin sign
      {CaseMap::Mapping::kFold, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CaseMap map(c.mapping);
    std::string out = "left over from an earlier, longer text";
    ASSERT_TRUE(map.map(c.text, out));
    EXPECT_EQ(out, c.want);
  }
}

TEST(CaseMap, GrowsPastItsFirstGuess) {
  // 40 ß fold to 80 bytes: more than the text's size plus the first slack.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "\xC3\x9F";
  std::string out;
  ASSERT_TRUE(CaseMap(CaseMap::Mapping::kFold).map(text, out));
  EXPECT_EQ(out, std::string(80, 's'));
}

}  // namespace
}  // namespace tc
