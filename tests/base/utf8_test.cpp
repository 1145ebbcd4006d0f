#include "base/utf8.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

constexpr char kFffd[] = "\xEF\xBF\xBD";

TEST(Utf8, ValidTextIsKept) {
  EXPECT_TRUE(is_valid_utf8("IMG_0001.jpg"));
  EXPECT_TRUE(is_valid_utf8("照片 İ K \xF0\x9F\x93\xB7"));
  EXPECT_EQ(to_valid_utf8("照片.jpg"), "照片.jpg");
  EXPECT_TRUE(is_valid_utf8(""));
}

TEST(Utf8, EachMaximalIllFormedSubpartBecomesOneReplacement) {
  EXPECT_EQ(to_valid_utf8("a\xFF"
                          "b"),
            std::string("a") + kFffd + "b");
  // A truncated three-byte sequence is one subpart.
  EXPECT_EQ(to_valid_utf8("a\xE7\x85.jpg"), std::string("a") + kFffd + ".jpg");
  // Surrogates encoded in UTF-8 (ED A0 80): three subparts.
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), std::string(kFffd) + kFffd + kFffd);
  // Overlong encodings (C0 AF) and bytes above F4.
  EXPECT_EQ(to_valid_utf8("\xC0\xAF"), std::string(kFffd) + kFffd);
  EXPECT_EQ(to_valid_utf8("\xF5"), kFffd);
  // Truncated at the end.
  EXPECT_EQ(to_valid_utf8("x\xF0\x9F\x93"), std::string("x") + kFffd);
  EXPECT_FALSE(is_valid_utf8("x\xF0\x9F\x93"));
}

}  // namespace
}  // namespace tc
