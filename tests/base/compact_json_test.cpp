/*
 * Checks that compact JSON output replaces invalid UTF-8 with U+FFFD and puts no spaces between
 * tokens.
 */
#include "base/compact_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

using nlohmann::json;

TEST(CompactJson, InvalidUtf8BecomesReplacement) {
  EXPECT_EQ(to_compact_json(json(std::string("a\xFF"))), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(to_compact_json(json{{"k", {1, 2}}}), "{\"k\":[1,2]}");
}

}  // namespace
}  // namespace tc
