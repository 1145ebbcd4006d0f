// The move that never replaces, by both ways of claiming a name.
#include "commands/no_replace_move.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "temp_dir.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(NumberedName, StemNumberExtension) {
  // The number goes in before the last dot: a.tar.gz gets it before .gz, a name whose only dot
  // leads counts as having no extension, and a trailing dot keeps an empty extension.
  EXPECT_EQ(numbered_name("a.jpg", 2), "a (2).jpg");
  EXPECT_EQ(numbered_name("a.tar.gz", 3), "a.tar (3).gz");
  EXPECT_EQ(numbered_name("noext", 2), "noext (2)");
  EXPECT_EQ(numbered_name(".hidden", 2), ".hidden (2)");
  EXPECT_EQ(numbered_name("dot.", 2), "dot (2).");
}

// Every test runs once for each ClaimMethod, kAuto and kLinkUnlink, so both ways of claiming a
// name must behave alike.
class NoReplaceTest : public ::testing::TestWithParam<ClaimMethod> {
 protected:
  TempDir dir_;
};

TEST_P(NoReplaceTest, RefusesATakenName) {
  write_file(dir_ / "a", "a");
  write_file(dir_ / "b", "b");
  // rename_no_replace returns an errno value, EEXIST when the target exists and 0 on success; a
  // refused move leaves both files unchanged.
  EXPECT_EQ(rename_no_replace(dir_ / "a", dir_ / "b", GetParam()), EEXIST);
  EXPECT_EQ(read_file(dir_ / "a"), "a");
  EXPECT_EQ(read_file(dir_ / "b"), "b");
  EXPECT_EQ(rename_no_replace(dir_ / "a", dir_ / "c", GetParam()), 0);
  EXPECT_FALSE(fs::exists(dir_.path() / "a"));
  EXPECT_EQ(read_file(dir_ / "c"), "a");
}

TEST_P(NoReplaceTest, MovesFoldersAndLinks) {
  fs::create_directory(dir_.path() / "folder");
  ASSERT_EQ(symlink("nowhere", (dir_ / "link").c_str()), 0);
  EXPECT_EQ(rename_no_replace(dir_ / "folder", dir_ / "moved", GetParam()), 0);
  EXPECT_TRUE(fs::is_directory(dir_.path() / "moved"));
  EXPECT_EQ(rename_no_replace(dir_ / "link", dir_ / "link2", GetParam()), 0);
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link2"));
  // symlink_status is needed because the moved link dangles, so a plain exists check on it would
  // be false even if the link were still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() / "link")));
}

// Two moves racing for one name in ".del": both files survive, under two
// different names, whatever the interleaving.
TEST_P(NoReplaceTest, TwoMovesRacingForOneNameBothSurvive) {
  fs::create_directory(dir_.path() / ".del");
  fs::create_directory(dir_.path() / "left");
  fs::create_directory(dir_.path() / "right");
  for (int round = 0; round < 200; ++round) {
    const std::string name = "IMG_" + std::to_string(round) + ".jpg";
    write_file(dir_ / ("left/" + name), "left");
    write_file(dir_ / ("right/" + name), "right");
    std::atomic<int> ready{0};
    MoveOutcome outcomes[2];
    auto run = [&](int side) {
      ready.fetch_add(1);
      // Each thread spins until both have arrived, so the two calls start as close together as
      // possible and really race for the name.
      while (ready.load() < 2) {
      }
      outcomes[side] = move_without_replacing(
          dir_ / ((side == 0 ? "left/" : "right/") + name), dir_ / ".del", name,
          GetParam());
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    ASSERT_EQ(outcomes[0].error, 0);
    ASSERT_EQ(outcomes[1].error, 0);
    // Both moves succeed, under two different names in .del.
    ASSERT_NE(outcomes[0].destination, outcomes[1].destination);
    std::set<std::string> contents = {read_file(outcomes[0].destination),
                                      read_file(outcomes[1].destination)};
    ASSERT_EQ(contents, (std::set<std::string>{"left", "right"}));
    // outcomes[0] belongs to the left side, so its destination must hold "left" whichever name it
    // won.
    EXPECT_EQ(read_file(outcomes[0].destination), "left");
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, NoReplaceTest,
                         ::testing::Values(ClaimMethod::kAuto,
                                           ClaimMethod::kLinkUnlink),
                         [](const auto& info) {
                           // The generator gives each instantiation a readable suffix in the test
                           // names.
                           return info.param == ClaimMethod::kAuto
                                      ? std::string("RenameNoReplace")
                                      : std::string("LinkUnlink");
                         });

}  // namespace
}  // namespace tc
