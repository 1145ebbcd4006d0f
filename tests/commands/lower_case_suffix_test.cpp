#include "commands/lower_case_suffix.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <random>
#include <string>
#include <vector>

namespace tc {
namespace {

TEST(LowerCaseSuffix, AsciiNamesAnyCase) {
  LowerCaseSuffixMatcher m(".jpg");
  EXPECT_TRUE(m.matches("IMG_0001.JPG"));
  EXPECT_TRUE(m.matches("img_0002.jpg"));
  EXPECT_TRUE(m.matches("IMG_0003.Jpg"));
  EXPECT_TRUE(m.matches(".jpg"));
  EXPECT_FALSE(m.matches("IMG_0004.jpeg"));
  EXPECT_FALSE(m.matches("IMG_0005.jpg.txt"));
  EXPECT_FALSE(m.matches("jpg"));
  EXPECT_FALSE(m.matches("pg"));
  EXPECT_FALSE(m.matches(""));
}

TEST(LowerCaseSuffix, TheSuffixItselfIsNotLowerCased) {
  LowerCaseSuffixMatcher m(".JPG");
  EXPECT_FALSE(m.matches("IMG_0001.JPG"));
  EXPECT_FALSE(m.matches("img_0001.jpg"));
}

TEST(LowerCaseSuffix, KelvinSignLowerCasesToK) {
  // U+212A KELVIN SIGN lower-cases to ASCII "k".
  LowerCaseSuffixMatcher m(".kpg");
  EXPECT_TRUE(m.matches("photo.\xE2\x84\xAApg"));
}

TEST(LowerCaseSuffix, DottedCapitalIGrowsInTheRootLocale) {
  // U+0130 lower-cases to "i" + U+0307 in the root locale (plain "i" in
  // Turkish), whatever the default locale is.
  const std::string saved = uloc_getDefault();
  UErrorCode status = U_ZERO_ERROR;
  uloc_setDefault("tr_TR", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  LowerCaseSuffixMatcher dotted(".i\xCC\x87");
  LowerCaseSuffixMatcher plain(".i");
  EXPECT_TRUE(dotted.matches("X.\xC4\xB0"));
  EXPECT_FALSE(plain.matches("X.\xC4\xB0"));
  // Capital I is "i" in the root locale (Turkish would give dotless ı).
  EXPECT_TRUE(plain.matches("X.I"));
  EXPECT_TRUE(plain.matches_by_icu("X.I"));
  status = U_ZERO_ERROR;
  uloc_setDefault(saved.c_str(), &status);
}

TEST(LowerCaseSuffix, FinalSigmaFollowsTheFullMapping) {
  // "ΑΣ" lower-cases to "ας" at the end of a word, "σ" inside one.
  LowerCaseSuffixMatcher final_sigma(".\xCE\xB1\xCF\x82");
  EXPECT_TRUE(final_sigma.matches("x.\xCE\x91\xCE\xA3"));
  LowerCaseSuffixMatcher sigma(
      ".\xCE\xB1\xCF\x83"
      "b");
  EXPECT_TRUE(
      sigma.matches("x.\xCE\x91\xCE\xA3"
                    "B"));
}

TEST(LowerCaseSuffix, IllFormedNamesAreReadWithReplacement) {
  LowerCaseSuffixMatcher m(".jpg");
  EXPECT_TRUE(m.matches("bad\xFF.JPG"));
  LowerCaseSuffixMatcher fffd(".\xEF\xBF\xBD");
  EXPECT_TRUE(fffd.matches("bad.\xFF"));
  EXPECT_TRUE(fffd.matches("bad.\xE7\x85"));
}

TEST(LowerCaseSuffix, EmptyExtensionAndMultiPartExtension) {
  LowerCaseSuffixMatcher dot(".");
  EXPECT_TRUE(dot.matches("name."));
  EXPECT_FALSE(dot.matches("name.jpg"));
  LowerCaseSuffixMatcher tar(".tar.gz");
  EXPECT_TRUE(tar.matches("a.TAR.GZ"));
  EXPECT_FALSE(tar.matches("a.tgz"));
}

// The ASCII fast path gives the ICU answer for every name.
TEST(LowerCaseSuffix, FastPathAgreesWithIcu) {
  const std::vector<std::string> pieces = {
      "a",
      "B",
      "I",
      "i",
      "J",
      "p",
      "G",
      "g",
      ".",
      "K",
      "jpg",
      "JPG",
      "\xE2\x84\xAA",  // KELVIN SIGN
      "\xC4\xB0",      // İ
      "\xCE\xA3",
      "\xCE\x91",      // Σ, Α
      "\xC3\x84",      // Ä
      "\xE7\x85\xA7",  // 照
      "\xFF",
      "\xE7\x85",      // ill-formed
      "\xCC\x87",      // combining dot above
      "\xEF\xBC\xAA",  // FULLWIDTH J
  };
  const std::vector<std::string> suffixes = {
      ".jpg", ".k", ".i", ".", ".ä", ".\xCF\x82", ".i\xCC\x87", "jpg"};
  std::mt19937 random(12345);
  for (const std::string& suffix : suffixes) {
    LowerCaseSuffixMatcher m(suffix);
    for (int round = 0; round < 3000; ++round) {
      std::string name;
      const int n = static_cast<int>(random() % 7);
      for (int i = 0; i < n; ++i) name += pieces[random() % pieces.size()];
      if (random() % 2) name += suffix == "." ? "." : "." + std::string("JpG");
      ASSERT_EQ(m.matches(name), m.matches_by_icu(name))
          << "suffix " << suffix << " name " << name;
    }
  }
}

}  // namespace
}  // namespace tc
