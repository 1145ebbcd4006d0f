// The built application, run as a user would without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// exit_code stays -1 when popen fails or the child does not exit normally, for example when it is
// killed by a signal.
struct Outcome {
  int exit_code = -1;
  std::string err;
};

Outcome run_quietly(const std::string& command) {
  Outcome r;
  // The order of the redirections matters: 2>&1 first points stderr at the pipe, then >/dev/null
  // drops only stdout. The reverse order would send both to /dev/null.
  FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.err.append(buffer, n);
  int status = pclose(pipe);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

TEST(Application, WithoutADisplayReportsAndExits101) {
  // env -u removes both display variables, so no display can be opened. The path is single-quoted
  // for the shell, and the extra argument checks that unknown arguments are ignored.
  Outcome r = run_quietly(std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + TC_APPLICATION_PATH + "' --ignored-argument");
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_NE(r.err.find("thread 'main' failed at "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error while running the Tessaray-Corvelle application: cannot open the display"),
            std::string::npos)
      << r.err;
}

}  // namespace
