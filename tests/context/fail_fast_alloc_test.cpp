/*
 * Runs the allocation probe as a child process with its stderr piped back, reads everything it
 * writes, then waits for it to exit. The test passes only if the child died of SIGABRT, printed
 * the failed-allocation line with the requested size, and never printed that the allocation
 * succeeded.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

extern char** environ;

namespace {

struct ProbeRun {
  int status = 0;
  std::string stderr_text;
};

ProbeRun run_probe() {
  int pipe_fds[2];
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
  // void.
  EXPECT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  // The child closes its copy of the read end, so only the parent holds it.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // Under the sanitizers malloc must return null for the probe to see it.
  std::string asan = "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0";
  char* argv[] = {const_cast<char*>(TC_ALLOC_PROBE), nullptr};
  // The child's environment holds only this one entry.
  char* envp[] = {asan.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, TC_ALLOC_PROBE, &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read never sees end-of-file and the loop blocks.
  close(pipe_fds[1]);
  ProbeRun run;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.stderr_text.append(buffer, n);
  close(pipe_fds[0]);
  // Waiting only after the pipe is drained means the child can never stall on a full pipe.
  waitpid(pid, &run.status, 0);
  return run;
}

TEST(FailFastAlloc, ReportsTheSizeAndAbortsAtOnce) {
  const ProbeRun run = run_probe();
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.stderr_text;
  EXPECT_EQ(WTERMSIG(run.status), SIGABRT);
  EXPECT_NE(run.stderr_text.find("memory allocation of 1152921504606846976 bytes failed\n"),
            std::string::npos)
      << run.stderr_text;
  EXPECT_EQ(run.stderr_text.find("unexpectedly succeeded"), std::string::npos);
}

}  // namespace
