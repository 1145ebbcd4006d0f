// movefile_to on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "commands/file_commands.h"
#include "temp_dir.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The fixture's only state is a fresh TempDir for each test.
class MoveFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(MoveFileTest, CreatesDelAndMovesTheFile) {
  write_file(dir_ / "IMG_0001.jpg", "one");
  auto reply = movefile_to(dir_ / "IMG_0001.jpg");
  ASSERT_TRUE(reply.ok()) << reply.error();
  const std::string destination = dir_ / ".del/IMG_0001.jpg";
  // The reply message is the fixed prefix followed by the destination as built from the passed
  // path: its folder part, then .del, then the file name.
  EXPECT_EQ(reply.value(), (MoveReply{true, "文件已移动到: " + destination}));
  EXPECT_FALSE(fs::exists(dir_ / "IMG_0001.jpg"));
  EXPECT_EQ(read_file(destination), "one");
}

TEST_F(MoveFileTest, UsesAnExistingDelAndMovesFolders) {
  fs::create_directory(dir_.path() / ".del");
  fs::create_directory(dir_.path() / "trip");
  write_file(dir_ / "trip/a.jpg", "a");
  auto reply = movefile_to(dir_ / "trip");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(read_file(dir_ / ".del/trip/a.jpg"), "a");
}

TEST_F(MoveFileTest, AFileInsideDelGoesIntoDelInsideDel) {
  fs::create_directory(dir_.path() / ".del");
  write_file(dir_ / ".del/a.jpg", "a");
  auto reply = movefile_to(dir_ / ".del/a.jpg");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(read_file(dir_ / ".del/.del/a.jpg"), "a");
}

TEST_F(MoveFileTest, NeverReplacesWhatDelHolds) {
  fs::create_directory(dir_.path() / ".del");
  write_file(dir_ / ".del/a.jpg", "set aside earlier");
  write_file(dir_ / ".del/a (2).jpg", "second");
  write_file(dir_ / "a.jpg", "new");
  auto reply = movefile_to(dir_ / "a.jpg");
  ASSERT_TRUE(reply.ok()) << reply.error();
  // With a.jpg and a (2).jpg already in .del, numbering passes over both and lands on a (3).jpg,
  // while the two earlier entries keep their contents.
  EXPECT_EQ(reply.value().message,
            "文件已移动到: " + (dir_ / ".del/a (3).jpg"));
  EXPECT_EQ(read_file(dir_ / ".del/a.jpg"), "set aside earlier");
  EXPECT_EQ(read_file(dir_ / ".del/a (2).jpg"), "second");
  EXPECT_EQ(read_file(dir_ / ".del/a (3).jpg"), "new");
}

TEST_F(MoveFileTest, AFolderOfTheSameNameInDelIsNotReplacedEither) {
  fs::create_directories(dir_.path() / ".del/a.jpg");  // an empty folder
  write_file(dir_ / "a.jpg", "new");
  auto reply = movefile_to(dir_ / "a.jpg");
  ASSERT_TRUE(reply.ok()) << reply.error();
  // A folder holding the name counts as taken just like a file, so the move goes to a (2).jpg
  // instead.
  EXPECT_TRUE(fs::is_directory(dir_.path() / ".del/a.jpg"));
  EXPECT_EQ(read_file(dir_ / ".del/a (2).jpg"), "new");
}

TEST_F(MoveFileTest, TheNameIsSpelledAsPassed) {
  // Linux file systems keep case, so pass the name as stored; the folder
  // part is the text before the last component, repeated separators left out.
  write_file(dir_ / "IMG_0001.JPG", "x");
  // The doubled slash is passed on purpose: the expected message has a single slash before .del,
  // so the folder part drops the repeated separator.
  auto reply = movefile_to(dir_.path().string() + "//IMG_0001.JPG");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply.value().message,
            "文件已移动到: " + dir_.path().string() + "/.del/IMG_0001.JPG");
}

TEST_F(MoveFileTest, AnUpperCaseFileIsFoundFromTheLowerCaseExtension) {
  // The page passes the extension in lower case; the file keeps that
  // spelling in ".del", and a second one there is numbered, not replaced.
  for (const char* landing : {".del/DSC_0005.jpg", ".del/DSC_0005 (2).jpg"}) {
    SCOPED_TRACE(landing);
    write_file(dir_ / "DSC_0005.JPG", landing);
    // Round one moves DSC_0005.JPG to .del/DSC_0005.jpg; round two writes a new DSC_0005.JPG,
    // finds that name taken in .del, and lands on DSC_0005 (2).jpg.
    auto reply = movefile_to(dir_ / "DSC_0005.jpg");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().message, "文件已移动到: " + (dir_ / landing));
    EXPECT_EQ(read_file(dir_ / landing), landing);
    EXPECT_FALSE(fs::exists(dir_ / "DSC_0005.JPG"));
  }
}

TEST_F(MoveFileTest, EachCaseTwinIsSetAsideByItsOwnName) {
  // As listed: IMG_1 and img_1 are two shots; x.JPG and x.Jpg both list as "x".
  write_file(dir_ / "IMG_1.JPG", "upper");
  write_file(dir_ / "img_1.jpg", "lower");
  write_file(dir_ / "x.Jpg", "second");
  write_file(dir_ / "x.JPG", "first");
  write_file(dir_ / "IMG_2.JPG", "image shot");
  struct Case {
    const char* passed;
    const char* landing;  // nullptr: refused
    const char* content;
  } cases[] = {
      {"IMG_1.jpg", ".del/IMG_1.jpg", "upper"},
      {"img_1.jpg", ".del/img_1.jpg", "lower"},
      {"x.jpg", ".del/x.jpg", "first"},
      {"x.jpg", ".del/x (2).jpg", "second"},
      {"x.jpg", nullptr, nullptr},
      // A RAW-only shot "img_2" never takes the image of the shot "IMG_2".
      {"img_2.jpg", nullptr, nullptr},
  };
  // The cases run in order on one shared folder, so each expects what the earlier ones left: x.JPG
  // goes first, as byte order breaks the upper-case tie when listing, then x.Jpg, and the third
  // x.jpg finds no twin left and is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passed);
    auto reply = movefile_to(dir_ / c.passed);
    if (c.landing == nullptr) {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), kSourceMissingError);
      continue;
    }
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().message, "文件已移动到: " + (dir_ / c.landing));
    EXPECT_EQ(read_file(dir_ / c.landing), c.content);
  }
  // img_2.jpg has no file of its own, and its refusal leaves IMG_2.JPG in place.
  EXPECT_EQ(read_file(dir_ / "IMG_2.JPG"), "image shot");
}

TEST_F(MoveFileTest, ADelLinkedToTheFolderItselfSetsNothingAside) {
  write_file(dir_ / "DSC_0001.JPG", "shot");
  for (const std::string& target : {std::string("."), dir_.path().string(),
                                    dir_.path().string() + "/"}) {
    SCOPED_TRACE(target);
    fs::remove(dir_ / ".del");
    // Each target, relative ".", absolute, and absolute with a trailing slash, makes .del resolve
    // to the folder itself, and the move fails with the EINVAL text.
    ASSERT_EQ(symlink(target.c_str(), (dir_ / ".del").c_str()), 0);
    auto reply = movefile_to(dir_ / "DSC_0001.jpg");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "移动文件失败: " + os_error_text(EINVAL));
    // Two entries remain: the shot and the .del link, so nothing was moved or created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(read_file(dir_ / "DSC_0001.JPG"), "shot");
  }
  // A link to another folder is where the user wants set-aside files to go.
  fs::remove(dir_ / ".del");
  fs::create_directory(dir_.path() / "elsewhere");
  ASSERT_EQ(symlink("elsewhere", (dir_ / ".del").c_str()), 0);
  auto reply = movefile_to(dir_ / "DSC_0001.jpg");
  ASSERT_TRUE(reply.ok()) << reply.error();
  // A link to another folder is followed, and the file lands in the link's target.
  EXPECT_EQ(read_file(dir_ / "elsewhere/DSC_0001.jpg"), "shot");
}

TEST_F(MoveFileTest, ARelativePathIsTakenFromTheCurrentFolder) {
  write_file(dir_ / "rel.jpg", "r");
  const fs::path saved = fs::current_path();
  fs::current_path(dir_.path());
  auto reply = movefile_to("rel.jpg");
  // The working folder is restored before any assertion, so a failing ASSERT cannot leave later
  // tests running inside dir_.
  fs::current_path(saved);
  ASSERT_TRUE(reply.ok()) << reply.error();
  // A relative source gives a relative destination in the message.
  EXPECT_EQ(reply.value().message, "文件已移动到: .del/rel.jpg");
  EXPECT_EQ(read_file(dir_ / ".del/rel.jpg"), "r");
}

TEST_F(MoveFileTest, MissingSourceCreatesNothing) {
  // An empty path and a path with an embedded NUL are reported the same way as a missing file.
  for (const std::string& path :
       {dir_ / "missing.jpg", std::string(), dir_ / std::string("a\0b", 3)}) {
    auto reply = movefile_to(path);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "源文件不存在");
  }
  ASSERT_EQ(symlink("nowhere", (dir_ / "dangling.jpg").c_str()), 0);
  auto reply = movefile_to(dir_ / "dangling.jpg");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), kSourceMissingError);
  // A dangling link also counts as missing, and none of these failures creates .del.
  EXPECT_FALSE(fs::exists(dir_.path() / ".del"));
}

TEST_F(MoveFileTest, TheRootHasNoFolderPart) {
  auto reply = movefile_to("/");
  ASSERT_FALSE(reply.ok());
  // The root has no folder part, so the call is refused with this message.
  EXPECT_EQ(reply.error(), "无法获取源文件的父目录");
}

TEST_F(MoveFileTest, DotDotCreatesDelThenHasNoFileName) {
  fs::create_directory(dir_.path() / "sub");
  // sub/.. has the folder part sub but no file name, so .del is made in sub before the file-name
  // check fails, and that folder stays.
  auto reply = movefile_to(dir_ / "sub/..");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "无法获取文件名");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "sub/.del"));
}

TEST_F(MoveFileTest, AFileNamedDelIsInTheWay) {
  write_file(dir_ / ".del", "not a folder");
  write_file(dir_ / "a.jpg", "a");
  auto reply = movefile_to(dir_ / "a.jpg");
  ASSERT_FALSE(reply.ok());
  // A regular file named .del makes creating the folder fail with the EEXIST text, and neither the
  // source nor that file changes.
  EXPECT_EQ(reply.error(), "创建目录失败: File exists (os error 17)");
  EXPECT_EQ(read_file(dir_ / "a.jpg"), "a");
  EXPECT_EQ(read_file(dir_ / ".del"), "not a folder");
}

TEST_F(MoveFileTest, AReadOnlyFolderCannotTakeDel) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directory(dir_.path() / "ro");
  write_file(dir_ / "ro/a.jpg", "a");
  chmod((dir_ / "ro").c_str(), 0500);
  auto reply = movefile_to(dir_ / "ro/a.jpg");
  // The mode is restored before the assertions, so an early ASSERT cannot leave the folder
  // unwritable for TempDir's clean-up.
  chmod((dir_ / "ro").c_str(), 0700);
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "创建目录失败: Permission denied (os error 13)");
  EXPECT_EQ(read_file(dir_ / "ro/a.jpg"), "a");
}

TEST_F(MoveFileTest, AFolderNoOneCanWriteCannotTakeDel) {
  // procfs refuses new folders even to root.
  if (!fs::exists("/proc/version")) GTEST_SKIP() << "no procfs";
  auto reply = movefile_to("/proc/version");
  ASSERT_FALSE(reply.ok());
  // Only the prefix and the " (os error " marker are checked; the test does not fix which error
  // code procfs gives.
  EXPECT_EQ(reply.error().rfind("创建目录失败: ", 0), 0u) << reply.error();
  EXPECT_NE(reply.error().find(" (os error "), std::string::npos);
  EXPECT_TRUE(fs::exists("/proc/version"));
}

TEST_F(MoveFileTest, AFailedMoveLeavesTheSource) {
  // A folder cannot be moved into its own ".del".
  fs::create_directory(dir_.path() / ".del");
  auto reply = movefile_to(dir_ / ".del");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "移动文件失败: Invalid argument (os error 22)");
  // The failed move leaves .del where it was, still a folder.
  EXPECT_TRUE(fs::is_directory(dir_.path() / ".del"));
}

}  // namespace
}  // namespace tc
