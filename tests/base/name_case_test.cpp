#include "base/name_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

TEST(NameCase, EqualIgnoringCase) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"DSC_0005.JPG", "DSC_0005.jpg", true},
      {"É.jpg", "é.JPG", true},
      // Full folding: ß is ss.
      {"Straße.jpg", "STRASSE.JPG", true},
      // The Kelvin sign folds to ASCII "k": no fast path for one ASCII side.
      {"\u212A.jpg", "k.jpg", true},
      // Default folding, not the Turkish one.
      {"İ.jpg", "i.jpg", false},
      {"a.jpg", "a.jpeg", false},
      {"a.jpg", "b.jpg", false},
      // Ill-formed UTF-8 equals only itself, not its U+FFFD repair.
      {"a\xFF.JPG", "a\xFF.JPG", true},
      {"a\xFF.JPG", "a\xFF.jpg", false},
      {"a\xFF.JPG", "a\uFFFD.JPG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal);
    EXPECT_EQ(equal_ignoring_case(c.b, c.a), c.equal);
  }
}

class FindEntryIgnoringExtensionCase : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"DSC_0005.JPG", "exact.jpg", "EXACT.JPG", "x.Jpg", "x.JPG", "é.JPG",
          "b\xFF.JPG", "sub/x.jpg", "IMG_1.JPG", "img_1.jpg", "IMG_2.JPG",
          "pano.tif.JPG", "NOEXT"}) {
      fs::create_directories((dir_ / name).parent_path());
      std::ofstream(dir_ / name) << name;
    }
  }
  std::string at(const std::string& name) const {
    return dir_.string() + "/" + name;
  }
  testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

TEST_F(FindEntryIgnoringExtensionCase, FindsTheEntryWhoseExtensionDiffersInCase) {
  struct Case {
    std::string asked;
    std::optional<std::string> found;
  } cases[] = {
      {"DSC_0005.JPG", "DSC_0005.JPG"},
      {"DSC_0005.jpg", "DSC_0005.JPG"},
      {"é.jpg", "é.JPG"},
      // The exact spelling wins over the others that match.
      {"exact.jpg", "exact.jpg"},
      {"EXACT.jpg", "EXACT.JPG"},
      // Case twins are two shots: each name reaches its own file.
      {"IMG_1.jpg", "IMG_1.JPG"},
      {"img_1.jpg", "img_1.jpg"},
      // A RAW-only shot "img_2" beside the image shot "IMG_2" has no image.
      {"img_2.jpg", std::nullopt},
      {"dsc_0005.jpg", std::nullopt},
      {"É.jpg", std::nullopt},
      {"Exact.jpg", std::nullopt},
      // Several match: the first in open_folder's order, then the next.
      {"x.jpg", "x.JPG"},
      // The extension is the last one only.
      {"pano.tif.jpg", "pano.tif.JPG"},
      {"pano.TIF.jpg", std::nullopt},
      {"pano.jpg", std::nullopt},
      {"noext", std::nullopt},
      {"missing.jpg", std::nullopt},
      {"DSC_0005.jpeg", std::nullopt},
      {"b\uFFFD.jpg", std::nullopt},
      {"DSC_0005.jpg/", std::nullopt},
      {"..", std::nullopt},
      // Only the last component is looked up.
      {"SUB/x.jpg", std::nullopt},
      {"missing/DSC_0005.jpg", std::nullopt},
      {"sub/x.JPG", "sub/x.jpg"},
      // The folder text stays as written.
      {"/DSC_0005.jpg", "/DSC_0005.JPG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::optional<std::string> want;
    if (c.found) want = at(*c.found);
    EXPECT_EQ(find_entry_ignoring_extension_case(at(c.asked)), want);
  }
  EXPECT_EQ(find_entry_ignoring_extension_case(""), std::nullopt);
  EXPECT_EQ(find_entry_ignoring_extension_case(std::string("/a\0b", 4)), std::nullopt);
  fs::remove(dir_ / "x.JPG");
  EXPECT_EQ(find_entry_ignoring_extension_case(at("x.jpg")), at("x.Jpg"));
}

TEST_F(FindEntryIgnoringExtensionCase, ABareNameIsLookedUpInTheCurrentFolder) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  const std::optional<std::string> found =
      find_entry_ignoring_extension_case("DSC_0005.jpg");
  fs::current_path(saved);
  EXPECT_EQ(found, "DSC_0005.JPG");
}

}  // namespace
}  // namespace tc
