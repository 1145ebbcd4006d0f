/*
 * Tests start_application against a fake shell that records its calls. The four plugins are
 * registered in a set order, then the command handler. Then the context is built on its own
 * thread, which has a set name and a minimum stack size, and finally the shell runs with that
 * context. A run error and a thread that cannot be created each throw UnrecoverableFailure with a
 * report on stderr. A failure or exception while the context is built ends the process with 101
 * after that thread's own report.
 */
#include "startup/start_application.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

namespace tc {
namespace {

// Records the name and stack size of the thread that built the context.
struct FakeContext {
  std::string built_on;
  std::size_t stack_bytes = 0;
};

FakeContext build_here() {
  FakeContext c;
  // Linux thread names are at most 15 characters plus the terminating NUL, hence 16 bytes.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  c.built_on = name;
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &c.stack_bytes);
  pthread_attr_destroy(&attr);
  return c;
}

// Records what start-up asks of the shell, in order.
struct FakeShell {
  std::vector<std::string> calls;
  FakeContext ran_with;
  std::optional<std::string> run_error;

  void register_plugin(PluginKind k) {
    // Indexed by the value of PluginKind, so this order must match the enumeration's.
    static const char* const kNames[] = {"http", "fs", "dialog", "opener"};
    calls.push_back(std::string("plugin ") + kNames[static_cast<int>(k)]);
  }
  void set_command_handler(int) { calls.push_back("handler"); }
  Result<bool> run(FakeContext c) {
    calls.push_back("run");
    ran_with = std::move(c);
    // A set run_error turns run into a failed Result, which start_application has to report.
    if (run_error) return Result<bool>::failure(*run_error);
    return true;
  }
};

TEST(StartApplication, BuildsInOrderAndRunsWithTheContextFromItsOwnThread) {
  FakeShell shell;
  start_application(shell, 0, [&] {
    shell.calls.push_back("context");
    return build_here();
  });
  // The context is built only after the plugins and handler are set, and run comes last.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"plugin http", "plugin fs", "plugin dialog",
                                                   "plugin opener", "handler", "context", "run"}));
  EXPECT_EQ(shell.ran_with.built_on, kContextThreadName);
  // The stack is checked with GE because the system may round the requested size up.
  EXPECT_GE(shell.ran_with.stack_bytes, kContextStackBytes);
}

TEST(StartApplication, RunErrorIsReportedAsAnUnrecoverableFailure) {
  FakeShell shell;
  shell.run_error = "cannot open the display :0";
  testing::internal::CaptureStderr();
  EXPECT_THROW(start_application(shell, 0, build_here), UnrecoverableFailure);
  std::string err = testing::internal::GetCapturedStderr();
  // The report's location is inside start_application.h, where the run error is raised.
  EXPECT_NE(err.find("failed at src/lib/startup/start_application.h:"), std::string::npos) << err;
  EXPECT_NE(err.find("error while running the Tessaray-Corvelle application: cannot open the display :0\n"),
            std::string::npos)
      << err;
}

TEST(StartApplication, ThreadThatCannotBeCreatedFailsTheMainThread) {
  FakeShell shell;
  testing::internal::CaptureStderr();
  // No system gives a thread a petabyte of stack.
  EXPECT_THROW(start_application(shell, 0, build_here, std::size_t{1} << 50), UnrecoverableFailure);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unable to create thread with 8MiB stack: "), std::string::npos) << err;
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "run"), 0);
}

using StartApplicationDeathTest = testing::Test;

TEST_F(StartApplicationDeathTest, FailedContextThreadEndsTheProcessWith101AfterItsOwnReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // fail() reports and ends the context thread, so this lambda never returns its FakeContext.
  auto failing = []() -> FakeContext { fail("version text \"x\" is not a semantic version"); };
  EXPECT_EXIT(
      {
        FakeShell shell;
        start_application(shell, 0, failing);
      },
      testing::ExitedWithCode(101),
      "thread 'context-builder' failed at [^\n]*start_application_test.cpp:[0-9]+:[0-9]+:\n"
      "version text \"x\" is not a semantic version\n"
      "error: the generated Tessaray-Corvelle context failed during its creation\n");
}

TEST_F(StartApplicationDeathTest, ContextThreadExceptionIsReportedThenExits101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A plain exception on the context thread is reported with its what() text and ends the process
  // the same way.
  auto throwing = []() -> FakeContext { throw std::runtime_error("table broken"); };
  EXPECT_EXIT(
      {
        FakeShell shell;
        start_application(shell, 0, throwing);
      },
      testing::ExitedWithCode(101),
      "thread 'context-builder' failed at [^\n]*\ntable broken\n"
      "error: the generated Tessaray-Corvelle context failed");
}

}  // namespace
}  // namespace tc
