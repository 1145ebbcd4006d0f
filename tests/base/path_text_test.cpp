/*
 * Checks the pure text path functions (normalizing, joining, resolving, splitting into parts,
 * finding ".."), none of which touch the file system.
 */
#include "base/path_text.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

// A leading ".." survives in a relative path but is dropped at the root ("/../a" gives "/a"); a
// trailing slash is kept ("//a//b/" gives "/a/b/"), and an empty path gives ".".
TEST(PathText, Normalize) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "."},           {"/", "/"},           {"//a//b/", "/a/b/"},   {"/a/./b", "/a/b"},
      {"/a/b/../c", "/a/c"}, {"/../a", "/a"},    {"../a/..", ".."},      {"a/../..", ".."},
      {"./", "."},         {"a/.", "a"},         {"/a/b/..", "/a"},      {"...jpg", "...jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalize_path(c.in), c.want);
  }
}

TEST(PathText, JoinAndResolve) {
  EXPECT_EQ(join_paths({"/home/u/pics", "IMG_1.jpg"}), "/home/u/pics/IMG_1.jpg");
  EXPECT_EQ(join_paths({"/home/u/pics/", "IMG_1.jpg"}), "/home/u/pics/IMG_1.jpg");
  // The page joins an empty folder when none is chosen yet.
  EXPECT_EQ(join_paths({"", ".jpg"}), ".jpg");
  // A later absolute part is appended, not restarted from: "/a" and "/b" give "/a/b".
  EXPECT_EQ(join_paths({"/a", "/b"}), "/a/b");
  EXPECT_EQ(join_paths({}), ".");
  // The parts are joined and then normalized: "/a/../b" becomes "/b".
  EXPECT_EQ(join_paths({"/a", "..", "b"}), "/b");

  // Relative parts start from the given folder, an absolute part restarts from itself, and the
  // trailing slash goes: "/y" then "z/" gives "/y/z".
  EXPECT_EQ(resolve_paths({"a", "b"}, "/cwd"), "/cwd/a/b");
  EXPECT_EQ(resolve_paths({"/x", "/y", "z/"}, "/cwd"), "/y/z");
  EXPECT_EQ(resolve_paths({}, "/cwd"), "/cwd");
  EXPECT_EQ(resolve_paths({"/"}, "/cwd"), "/");
}

// The folder of "/a" is "/" and that of a bare name is "."; a name starting with a dot has no
// extension, and only the last extension counts ("gz").
TEST(PathText, Components) {
  struct Case {
    const char* in;
    const char* base;
    const char* dir;
    const char* ext;
  } cases[] = {
      {"/a/b.jpg", "b.jpg", "/a", "jpg"},   {"/a/b/", "b", "/a", ""},
      {"/a", "a", "/", ""},                 {"/", "", "/", ""},
      {"a", "a", ".", ""},                  {"", "", ".", ""},
      {"/x/.bashrc", ".bashrc", "/x", ""},  {"/x/a.tar.gz", "a.tar.gz", "/x", "gz"},
      {"//a//b", "b", "//a", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base_name(c.in), c.base);
    EXPECT_EQ(dir_name(c.in), c.dir);
    EXPECT_EQ(extension_of(c.in), c.ext);
  }
}

TEST(PathText, ParentComponent) {
  EXPECT_TRUE(has_parent_component("/a/../b"));
  EXPECT_TRUE(has_parent_component(".."));
  EXPECT_TRUE(has_parent_component("/a/.."));
  // Only a whole ".." segment counts; "..b" and "c.." are ordinary names.
  EXPECT_FALSE(has_parent_component("/a/..b/c.."));
  EXPECT_FALSE(has_parent_component("/a/.../b"));
}

}  // namespace
}  // namespace tc
