/*
 * Tests path_parent, path_file_name and path_join under Windows and POSIX rules; these helpers
 * find a file's folder and build the .del folder beside it. Windows rules split on both
 * separators, keep drive, UNC and verbatim prefixes whole, and treat '/' as ordinary inside
 * verbatim paths. POSIX rules split only on '/'. Under both rules a root or bare prefix has no
 * parent, and trailing separators, doubled separators and '.' components are ignored.
 */
#include "commands/path_rules.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

constexpr PathRules W = PathRules::kWindows;
constexpr PathRules P = PathRules::kPosix;

std::string parent_or(std::string_view path, PathRules rules) {
  return path_parent(path, rules).value_or("<none>");
}
std::string name_or(std::string_view path, PathRules rules) {
  return path_file_name(path, rules).value_or("<none>");
}

TEST(WindowsPathRules, FolderPartsOfEverydayPaths) {
  EXPECT_EQ(parent_or("C:\\photos\\IMG_0001.jpg", W), "C:\\photos");
  EXPECT_EQ(parent_or("C:\\IMG_0001.jpg", W), "C:\\");
  EXPECT_EQ(parent_or("C:/photos/a.jpg", W), "C:/photos");
  EXPECT_EQ(name_or("C:\\photos\\IMG_0001.jpg", W), "IMG_0001.jpg");
  EXPECT_EQ(name_or("C:/photos/a.jpg", W), "a.jpg");
}

TEST(WindowsPathRules, DestinationsInsideDel) {
  // C:\photos\IMG_0001.jpg -> C:\photos\.del\IMG_0001.jpg
  std::string del =
      path_join(*path_parent("C:\\photos\\IMG_0001.jpg", W), ".del", W);
  EXPECT_EQ(del, "C:\\photos\\.del");
  EXPECT_EQ(path_join(del, "IMG_0001.jpg", W),
            "C:\\photos\\.del\\IMG_0001.jpg");
  // C:\IMG_0001.jpg lands in C:\.del
  EXPECT_EQ(path_join(*path_parent("C:\\IMG_0001.jpg", W), ".del", W),
            "C:\\.del");
  // C:/photos/a.jpg -> C:/photos\.del\a.jpg
  del = path_join(*path_parent("C:/photos/a.jpg", W), ".del", W);
  // The separator path_join adds is a backslash, even when the folder part uses forward slashes.
  EXPECT_EQ(path_join(del, "a.jpg", W), "C:/photos\\.del\\a.jpg");
  // A folder part ending in "/" gets no further separator.
  EXPECT_EQ(path_join("C:/", ".del", W), "C:/.del");
}

TEST(WindowsPathRules, RootsAndPrefixesHaveNoFolderPart) {
  EXPECT_FALSE(path_parent("C:\\", W));
  EXPECT_FALSE(path_parent("C:/", W));
  EXPECT_FALSE(path_parent("C:", W));
  EXPECT_FALSE(path_parent("\\", W));
  EXPECT_FALSE(path_parent("/", W));
  EXPECT_FALSE(path_parent("\\\\server\\share", W));
  EXPECT_FALSE(path_parent("\\\\server\\share\\", W));
  EXPECT_FALSE(path_parent("\\\\?\\C:\\", W));
  EXPECT_FALSE(path_parent("\\\\.\\COM1", W));
  EXPECT_FALSE(path_parent("", W));
}

TEST(WindowsPathRules, PrefixesAreNotComponents) {
  // For a file directly in a share, the parent is the share root with its trailing separator, just
  // as C:\a.jpg gives C:\.
  EXPECT_EQ(parent_or("\\\\server\\share\\a.jpg", W), "\\\\server\\share\\");
  EXPECT_EQ(parent_or("//server/share/a.jpg", W), "//server/share/");
  EXPECT_EQ(parent_or("\\\\?\\C:\\photos\\a.jpg", W), "\\\\?\\C:\\photos");
  EXPECT_EQ(parent_or("\\\\?\\UNC\\srv\\sh\\a.jpg", W),
            "\\\\?\\UNC\\srv\\sh\\");
  // Verbatim paths: "/" is an ordinary character.
  EXPECT_EQ(name_or("\\\\?\\C:\\photos\\a/b.jpg", W), "a/b.jpg");
  // A drive-relative path and the bare drive.
  EXPECT_EQ(parent_or("C:a.jpg", W), "C:");
  EXPECT_EQ(path_join("C:", ".del", W), "C:.del");
  EXPECT_EQ(path_join("\\\\server\\share", ".del", W),
            "\\\\server\\share\\.del");
}

TEST(WindowsPathRules, TrailingSeparatorsAndDotsAreIgnored) {
  EXPECT_EQ(parent_or("C:\\photos\\a.jpg\\", W), "C:\\photos");
  EXPECT_EQ(name_or("C:\\photos\\a.jpg\\", W), "a.jpg");
  EXPECT_EQ(parent_or("C:\\photos\\\\a.jpg", W), "C:\\photos");
  EXPECT_EQ(parent_or("C:\\photos\\.\\a.jpg", W), "C:\\photos");
  EXPECT_EQ(name_or("C:\\photos\\a.jpg\\.", W), "a.jpg");
}

TEST(WindowsPathRules, DotDotHasAFolderPartButNoFileName) {
  // A ".." component names no file, but the text before it is still returned as the parent; a lone
  // ".." gives the empty parent.
  EXPECT_EQ(parent_or("C:\\photos\\..", W), "C:\\photos");
  EXPECT_FALSE(path_file_name("C:\\photos\\..", W));
  EXPECT_EQ(parent_or("..", W), "");
  EXPECT_FALSE(path_file_name("..", W));
}

TEST(WindowsPathRules, RelativePaths) {
  EXPECT_EQ(parent_or("a.jpg", W), "");
  EXPECT_EQ(path_join("", ".del", W), ".del");
  // A leading "." survives as the parent of a name, but a lone "." gives the empty parent and no
  // file name.
  EXPECT_EQ(parent_or(".\\a.jpg", W), ".");
  EXPECT_EQ(parent_or(".", W), "");
  EXPECT_FALSE(path_file_name(".", W));
  EXPECT_EQ(parent_or("photos\\a.jpg", W), "photos");
}

TEST(PosixPathRules, OnlySlashSeparates) {
  EXPECT_EQ(parent_or("/photos/IMG_0001.jpg", P), "/photos");
  EXPECT_EQ(parent_or("/IMG_0001.jpg", P), "/");
  EXPECT_EQ(name_or("/photos/a\\b.jpg", P), "a\\b.jpg");
  // A backslash is not a separator here, so the whole Windows path is one relative name with the
  // empty parent.
  EXPECT_EQ(parent_or("C:\\photos\\a.jpg", P), "");
  EXPECT_EQ(name_or("C:\\photos\\a.jpg", P), "C:\\photos\\a.jpg");
  EXPECT_EQ(path_join("/photos", ".del", P), "/photos/.del");
  EXPECT_EQ(path_join("/", ".del", P), "/.del");
  // The trailing backslash belongs to the last name, so a slash is still added after it.
  EXPECT_EQ(path_join("/photos\\", ".del", P), "/photos\\/.del");
  EXPECT_EQ(path_join("", ".del", P), ".del");
}

TEST(PosixPathRules, RootHasNoFolderPart) {
  EXPECT_FALSE(path_parent("/", P));
  // A run of slashes alone counts as the root.
  EXPECT_FALSE(path_parent("//", P));
  EXPECT_FALSE(path_parent("", P));
  EXPECT_FALSE(path_file_name("/", P));
}

TEST(PosixPathRules, TrailingSeparatorsDotsAndDotDot) {
  EXPECT_EQ(parent_or("/photos/a.jpg/", P), "/photos");
  EXPECT_EQ(parent_or("/photos//a.jpg", P), "/photos");
  EXPECT_EQ(parent_or("/photos/./a.jpg", P), "/photos");
  EXPECT_EQ(parent_or("/photos/..", P), "/photos");
  EXPECT_FALSE(path_file_name("/photos/..", P));
  EXPECT_EQ(parent_or("./a.jpg", P), ".");
  EXPECT_EQ(parent_or("a.jpg", P), "");
  EXPECT_EQ(name_or("/photos/.del/a.jpg", P), "a.jpg");
  EXPECT_EQ(parent_or("/photos/.del/a.jpg", P), "/photos/.del");
}

}  // namespace
}  // namespace tc
