/*
 * Checks that Result holds either a value or an error text, reports which one through ok() and its
 * bool conversion, and moves values out.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tc {
namespace {

TEST(ResultTest, HoldsValueOrError) {
  Result<std::vector<std::string>> listed(std::vector<std::string>{"a.jpg"});
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value().size(), 1u);

  auto failed = Result<std::vector<std::string>>::failure("文件夹打开错误！");
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "文件夹打开错误！");
}

TEST(ResultTest, MovesOutMoveOnlyValues) {
  Result<std::unique_ptr<int>> r(std::make_unique<int>(7));
  // value() on an rvalue Result moves the move-only value out.
  std::unique_ptr<int> p = std::move(r).value();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 7);
}

// A text value and an error text are told apart by construction, not content.
TEST(ResultTest, StringValueIsNotAnError) {
  Result<std::string> r(std::string("源文件不存在"));
  EXPECT_TRUE(r.ok());
  // Wrapping the text in Error selects the failure constructor.
  Result<std::string> e(Error{"源文件不存在"});
  EXPECT_FALSE(e.ok());
}

}  // namespace
}  // namespace tc
