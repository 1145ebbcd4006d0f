/*
 * Checks three text-only rules of the folder chooser. completion_offers withholds a candidate
 * whose last name begins with a dot unless the last typed component already begins with one.
 * completes_inline finishes only a name in progress, never after a slash or on empty text.
 * same_folder compares absolute paths after lexical normalization.
 */
#include "bridge/chooser_rules.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

TEST(ChooserRules, CompletionOffersHiddenNamesOnlyAfterTheirDot) {
  struct Case {
    const char* name;
    const char* typed;
    const char* candidate;
    bool offered;
  };
  const Case kCases[] = {
      {"hidden folder after a slash", "/p/photos/", "/p/photos/.del/", false},
      {"hidden file after a slash", "/p/photos/", "/p/photos/.notes", false},
      {"hidden folder, dot typed", "/p/photos/.", "/p/photos/.del/", true},
      {"hidden folder, more typed", "/p/photos/.d", "/p/photos/.del/", true},
      {"plain folder after a slash", "/p/photos/", "/p/photos/jpg/", true},
      {"plain folder, name begun", "/p/photos/j", "/p/photos/jpg/", true},
      {"hidden folder, relative text", "", ".del/", false},
      {"hidden folder, relative dot", ".", ".del/", true},
      {"plain folder, relative text", "", "jpg/", true},
      {"dot in a parent does not count", "/p/.cache/", "/p/.cache/.x/", false},
      {"dot inside a name is not hidden", "/p/", "/p/a.del/", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the candidate's final component counts: "/p/.cache/.x/" is withheld after "/p/.cache/",
    // and "a.del" is not hidden because its dot is not first.
    EXPECT_EQ(completion_offers(c.typed, c.candidate), c.offered);
  }
}

TEST(ChooserRules, InlineCompletionOnlyFinishesANameBeingTyped) {
  struct Case {
    const char* typed;
    bool completes;
  };
  const Case kCases[] = {
      {"/p/photos/", false}, {"/", false}, {"", false},          {"/p/photos//", false},
      {"/p/pho", true},      {"/p/photos", true}, {"/p/photos/.", true}, {"pho", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(completes_inline(c.typed), c.completes);
  }
}

TEST(ChooserRules, SameFolderComparesNormalizedAbsoluteText) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case kCases[] = {
      {"/h/.local/share/org.x", "/h/.local/share/org.x", true},
      {"/h/.local/share/org.x/", "/h/.local/share/org.x", true},
      {"/h//.local/./share/org.x", "/h/.local/share/org.x", true},
      {"/h/.local/share/org.x/sub/..", "/h/.local/share/org.x", true},
      {"/h/.local/share/org.x/sub", "/h/.local/share/org.x", false},
      {"/h/.local/share", "/h/.local/share/org.x", false},
      {"/h/.local/share/org.xy", "/h/.local/share/org.x", false},
      {"h/.local/share/org.x", "h/.local/share/org.x", false},  // relative: never the data folder
      {"", "/h/.local/share/org.x", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // A trailing slash, a doubled slash, "." and "sub/.." are removed before comparing. Whole
    // components are compared, so "org.xy" differs from "org.x". Relative or empty paths never
    // match, not even each other.
    EXPECT_EQ(same_folder(c.a, c.b), c.same);
  }
}

}  // namespace
}  // namespace tc
