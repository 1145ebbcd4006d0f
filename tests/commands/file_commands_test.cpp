// open_folder, serialize_move_reply and the OS error text.
#include "commands/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "temp_dir.h"

namespace tc {
namespace {

using testing::TempDir;
using testing::write_file;
using Names = std::vector<std::string>;

Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

Names list(const std::string& path, const std::string& ext) {
  auto result = open_folder(path, ext);
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? sorted(result.value()) : Names{};
}

class OpenFolderTest : public ::testing::Test {
 protected:
  void touch(const std::string& name) { write_file(dir_ / name, "x"); }
  TempDir dir_;
};

TEST_F(OpenFolderTest, MatchesTheLowerCasedNameAndKeepsItsSpelling) {
  for (const char* name : {"IMG_0001.JPG", "img_0002.jpg", "IMG_0003.Jpg",
                           "IMG_0004.jpeg", "IMG_0005.jpg.txt", "jpg"}) {
    touch(name);
  }
  EXPECT_EQ(list(dir_.path(), "jpg"),
            (Names{"IMG_0001.JPG", "IMG_0003.Jpg", "img_0002.jpg"}));
  EXPECT_EQ(list(dir_.path(), "JPG"), Names{});
}

TEST_F(OpenFolderTest, FoldersTakePartButAreNotEntered) {
  touch("a.jpg");
  std::filesystem::create_directory(dir_.path() / "trip.jpg");
  std::filesystem::create_directory(dir_.path() / ".del");
  write_file(dir_ / ".del/old.jpg", "x");
  write_file(dir_ / "trip.jpg/inner.jpg", "x");
  EXPECT_EQ(list(dir_.path(), "jpg"), (Names{"a.jpg", "trip.jpg"}));
  EXPECT_EQ(list(dir_.path(), "del"), Names{".del"});
}

TEST_F(OpenFolderTest, HiddenNamesDotNamesAndOddExtensions) {
  for (const char* name :
       {".jpg", ".hidden.JPG", "name.", "a.TAR.GZ", "a.gz"}) {
    touch(name);
  }
  EXPECT_EQ(list(dir_.path(), "jpg"), (Names{".hidden.JPG", ".jpg"}));
  EXPECT_EQ(list(dir_.path(), ""), Names{"name."});
  EXPECT_EQ(list(dir_.path(), "tar.gz"), Names{"a.TAR.GZ"});
}

TEST_F(OpenFolderTest, LinksTakePartAlike) {
  touch("target.txt");
  ASSERT_EQ(symlink("target.txt", (dir_ / "link.JPG").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir_ / "dangling.jpg").c_str()), 0);
  EXPECT_EQ(list(dir_.path(), "jpg"), (Names{"dangling.jpg", "link.JPG"}));
}

TEST_F(OpenFolderTest, UnicodeNamesUseTheFullLowerCaseMapping) {
  touch("照片.JPG");
  touch("x.\xE2\x84\xAAPG");  // KELVIN SIGN
  touch("y.\xC4\xB0");        // İ
  EXPECT_EQ(list(dir_.path(), "jpg"), Names{"照片.JPG"});
  EXPECT_EQ(list(dir_.path(), "kpg"), Names{"x.\xE2\x84\xAAPG"});
  EXPECT_EQ(list(dir_.path(), "i\xCC\x87"), Names{"y.\xC4\xB0"});
  EXPECT_EQ(list(dir_.path(), "i"), Names{});
}

TEST_F(OpenFolderTest, IllFormedNamesGetReplacementAndCannotBeMovedByIt) {
  touch("bad\xFF.jpg");
  const Names names = list(dir_.path(), "jpg");
  ASSERT_EQ(names, Names{"bad\xEF\xBF\xBD.jpg"});
  auto moved = movefile_to(dir_ / names[0]);
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error(), kSourceMissingError);
}

TEST_F(OpenFolderTest, EmptyFolderGivesEmptyList) {
  EXPECT_EQ(list(dir_.path(), "jpg"), Names{});
}

TEST_F(OpenFolderTest, AFolderThatCannotBeOpenedFails) {
  touch("file.jpg");
  for (const std::string& path :
       {std::string(), dir_ / "missing", dir_ / "file.jpg",
        dir_.path().string() + std::string("\0x", 2)}) {
    auto result = open_folder(path, "jpg");
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.error(), "文件夹打开错误！");
  }
}

TEST_F(OpenFolderTest, AFolderThatMayNotBeReadFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  std::filesystem::create_directory(dir_.path() / "closed");
  chmod((dir_ / "closed").c_str(), 0);
  auto result = open_folder(dir_ / "closed", "jpg");
  chmod((dir_ / "closed").c_str(), 0700);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kFolderOpenError);
}

// Names in the order they must come back: compared by the simple upper-case
// mapping of each UTF-16 unit, then by their bytes.
TEST_F(OpenFolderTest, ListsInUpperCaseNameOrder) {
  // clang-format off
  const Names order = {
      ".hidden.jpg",
      "A.jpg",  // equal to "a.JPG" in upper case: byte order decides
      "a.JPG",
      "B.jpg",  // after "a" although "B" < "a" in bytes
      "DSC_0001.JPG",
      "dsc_0002.jpg",
      "DSC_0010\x01.jpg",  // a low byte after eight equal ones
      "DSC_0010.JPG",
      "DSC_0010a.JPG",  // "." before "A"
      "I.jpg",          // ı (U+0131) upper-cases to I
      "i.jpg",
      "\u0131.jpg",
      "IMGA.jpg",  // every letter is 0x41..0x5A after upper-casing,
      "img_.jpg",  // so "_" (0x5F) comes after them
      "SS.jpg",
      "z\x01.jpg",  // a low byte within the first eight
      "z.jpg",
      "\u00C4.jpg",  // Ä and ä both upper-case to U+00C4
      "\u00E4.jpg",
      "\u00DF.jpg",  // no simple upper case (not "SS"): it stays U+00DF
      "\U0001F600.jpg",  // its first unit, 0xD83D, is below 0xFF21
      "\uFF21.jpg",      // FULLWIDTH A, and fullwidth a upper-cases to it
      "\uFF41.jpg",
  };
  // clang-format on
  for (const std::string& name : order) touch(name);
  auto result = open_folder(dir_.path(), "jpg");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), order);
}

// A folder large enough that the file system lists it in its own (hash)
// order: only the sort brings the shots back in sequence.
TEST_F(OpenFolderTest, SortsALargeFolderAndListsOnlyItsMatches) {
  Names want;
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%04d.%s", i % 4 ? "DSC" : "dsc", i,
                  i % 2 ? "ARW" : "JPG");
    touch(name);
    if (i % 2 == 0) want.push_back(name);
  }
  auto result = open_folder(dir_.path(), "jpg");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), want);
}

TEST(SerializeMoveReply, CompactWithOnlyTheRequiredEscapes) {
  EXPECT_EQ(serialize_move_reply(
                {true, "文件已移动到: C:\\photos\\.del\\IMG_0001.jpg"}),
            "{\"success\":true,\"message\":\"文件已移动到: "
            "C:\\\\photos\\\\.del\\\\IMG_0001.jpg\"}");
  EXPECT_EQ(serialize_move_reply({false, "a\"b/c\n\t\x01\x7f"}),
            "{\"success\":false,\"message\":\"a\\\"b/c\\n\\t\\u0001\x7f\"}");
}

TEST(OsErrorText, HostMessageThenTheCode) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EEXIST), "File exists (os error 17)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace tc
