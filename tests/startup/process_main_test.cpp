/*
 * Tests process_main, which runs a body and turns its outcome into an exit code. A normal return
 * gives 0. A fail() call or a stray exception gives 101 and a single report on stderr that names
 * the thread "main", gives the failure location and then the message. The command-line arguments
 * play no part.
 */
#include "startup/process_main.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/failure_report.h"

namespace tc {
namespace {

TEST(ProcessMain, ExitCodes) {
  // A null argv with a count of 0 is accepted.
  EXPECT_EQ(process_main(0, nullptr, [] {}), 0);

  testing::internal::CaptureStderr();
  EXPECT_EQ(process_main(0, nullptr, [] { fail("no context"); }), 101);
  // An exception that is not a failure report is reported the same way and also gives 101.
  EXPECT_EQ(process_main(0, nullptr, [] { throw std::runtime_error("stray"); }), 101);
  std::string err = testing::internal::GetCapturedStderr();
  // Each failure is reported once, under the main thread's name.
  EXPECT_NE(err.find("thread 'main' failed at tests/startup/process_main_test.cpp:"), std::string::npos) << err;
  EXPECT_NE(err.find(":\nno context\n"), std::string::npos) << err;
  EXPECT_NE(err.find(":\nstray\n"), std::string::npos) << err;
  // Searching again after the first "no context" finds nothing, so the failure was reported only
  // once.
  EXPECT_EQ(err.find("no context", err.find("no context") + 1), std::string::npos) << err;
}

TEST(ProcessMain, IgnoresTheCommandLine) {
  char arg0[] = "tessaray-corvelle", arg1[] = "--definitely-unknown";
  char* argv[] = {arg0, arg1, nullptr};
  EXPECT_EQ(process_main(2, argv, [] {}), 0);
}

}  // namespace
}  // namespace tc
