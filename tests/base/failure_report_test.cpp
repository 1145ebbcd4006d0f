#include "base/failure_report.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

TEST(FailureReport, NamesTheFileFromTheProjectRoot) {
  struct Case {
    const char* file;
    const char* root;
    const char* named;
  } cases[] = {
      // A checkout inside a folder called src keeps its own "tests/".
      {"/home/me/src/corvelle/tests/startup/a_test.cpp", "/home/me/src/corvelle/",
       "tests/startup/a_test.cpp"},
      {"/work/main/src/lib/base/x.cpp", "/work/main/", "src/lib/base/x.cpp"},
      // Outside the project (a system header): the name as the compiler gave it.
      {"/usr/include/c++/12/bits/x.h", "/work/main/", "/usr/include/c++/12/bits/x.h"},
      {"/work/mainline/src/x.cpp", "/work/main/", "/work/mainline/src/x.cpp"},
      {"relative.cpp", "", "relative.cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(path_from_root(c.file, c.root), c.named);
  }
  // This very file, as reports name it.
  const std::string report = failure_report_text("m", std::source_location::current());
  EXPECT_NE(report.find(" failed at tests/base/failure_report_test.cpp:"), std::string::npos) << report;
}

}  // namespace
}  // namespace tc
