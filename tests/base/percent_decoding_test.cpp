#include "base/percent_decoding.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

TEST(PercentDecode, LeavesBrokenEscapes) {
  EXPECT_EQ(percent_decode("%E7%85%A7%20a"), "照 a");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
  EXPECT_EQ(percent_decode("%2f%2F"), "//");
  EXPECT_EQ(percent_decode("%41"), "A");
}

}  // namespace
}  // namespace tc
