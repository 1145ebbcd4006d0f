/*
 * Checks read_test_page_file, which maps a URL path to a file under a root folder and returns its
 * body and content type, or nothing.
 */
#include "bridge/test_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace tc {
namespace {

TEST(TestPage, ServesFilesOfTheFolderOnly) {
  namespace fs = std::filesystem;
  tc::testing::TempDir temp;
  const fs::path& dir = temp.path();
  fs::create_directories(dir / "page");
  std::ofstream(dir / "page" / "index.html") << "<!doctype html>";
  std::ofstream(dir / "page" / "a.js") << "1;";
  std::ofstream(dir / "secret.txt") << "no";

  // "/" maps to index.html. A plain or percent-encoded ".." reaching secret.txt above the root
  // gives nothing, and so does a missing file.
  auto index = read_test_page_file((dir / "page").string(), "/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->body, "<!doctype html>");
  EXPECT_EQ(index->content_type, "text/html");
  auto js = read_test_page_file((dir / "page").string(), "/a.js");
  ASSERT_TRUE(js);
  EXPECT_EQ(js->content_type, "text/javascript");
  EXPECT_FALSE(read_test_page_file((dir / "page").string(), "/../secret.txt"));
  EXPECT_FALSE(read_test_page_file((dir / "page").string(), "/%2E%2E/secret.txt"));
  EXPECT_FALSE(read_test_page_file((dir / "page").string(), "/missing.js"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tc
