/*
 * Death tests for the stack overflow handler. Each case runs in a child process that installs the
 * handler and then overflows a thread's stack. Cases cover the application's named thread, the
 * main thread, threads made by a library that are named or unnamed, and a thread made past the
 * process's pthread_create that has its own alternate signal stack. The child must still die by
 * SIGSEGV and print "thread '<name>' has overflowed its stack". A fault on a PROT_NONE page must
 * not print that line.
 */
#include "startup/stack_overflow.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "base/failure_report.h"
#include "startup/named_thread.h"

namespace tc {
namespace {

volatile int g_never = -1;  // keeps the compiler from calling the recursion endless

// Each frame holds a 4096-byte volatile pad, so a 256 KiB stack overflows after about 64 frames.
// Starting from 0, depth never reaches -1 before the stack runs out.
int recurse(int depth) {
  if (depth == g_never) return 0;
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  return recurse(depth + 1) + pad[0];
}

void* overflow(void*) {
  recurse(0);
  return nullptr;
}

void* named_then_overflow(void*) {
  pthread_setname_np(pthread_self(), "lib-worker");
  return overflow(nullptr);
}

// Runs `body` on a thread of 256 KiB made by `create`, and waits for it.
using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
void run_thread(Create create, void* (*body)(void*)) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // The thread is joined only if it was created, and the attribute is destroyed either way.
  if (create(&thread, &attr, body, nullptr) == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// A thread that a library made without the process's pthread_create, with
// an alternate signal stack of its own.
void* foreign_body(void*) {
  pthread_setname_np(pthread_self(), "foreign");
  static char alternate[64 * 1024];
  stack_t stack = {};
  stack.ss_sp = alternate;
  stack.ss_size = sizeof alternate;
  // Gives this thread a 64 KiB alternate signal stack of its own.
  sigaltstack(&stack, nullptr);
  return overflow(nullptr);
}
int create_bypassing_the_process(pthread_t* t, const pthread_attr_t* a, void* (*f)(void*), void* arg) {
  // RTLD_NEXT finds the next definition of pthread_create after this object, so a version placed
  // earlier in the lookup order is passed by.
  auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return real(t, a, f, arg);
}

class StackOverflowDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In threadsafe style the child re-runs the test binary, which suits death tests that create
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sanitizer's own alternate stacks would hide a thread without one.
    std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (options + ":use_sigaltstack=0").c_str(), 1);
  }
};

TEST_F(StackOverflowDeathTest, EveryThreadThatOverflowsIsNamed) {
  const struct {
    const char* name;
    void (*run)();
    const char* line;
  } kCases[] = {
      {"the application's named thread",
       [] {
         auto end = run_on_named_thread("deep-worker", 256 * 1024, "256KiB", [] { recurse(0); });
         (void)end;
       },
       "\nthread 'deep-worker' has overflowed its stack\nfatal runtime error: stack overflow\n"},
      {"the main thread",
       [] {
         // The main thread is named and the handler installed here, inside the child, before it
         // overflows.
         set_current_thread_name("main", false);
         install_stack_overflow_handler();
         recurse(0);
       },
       "thread 'main' has overflowed its stack"},
      {"a library's thread, named by itself",
       [] { run_thread(pthread_create, named_then_overflow); },
       "thread 'lib-worker' has overflowed its stack"},
      {"a library's unnamed thread: the name it inherited",
       [] { run_thread(pthread_create, overflow); },
       "thread 'startup_tests' has overflowed its stack"},
      {"a thread made past pthread_create, with its own signal stack",
       [] { run_thread(create_bypassing_the_process, foreign_body); },
       "thread 'foreign' has overflowed its stack"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          install_stack_overflow_handler();
          c.run();
        },
        ::testing::KilledBySignal(SIGSEGV), ::testing::HasSubstr(c.line));
  }
}

// A fault that is not an overflow is left to the system, without the line.
TEST_F(StackOverflowDeathTest, OtherFaultsAreNotOverflows) {
  EXPECT_EXIT(
      {
        install_stack_overflow_handler();
        run_thread(pthread_create, [](void*) -> void* {
          // Writing to a PROT_NONE page faults on a stack that is far from full, so the handler
          // must not call it an overflow.
          void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          *static_cast<volatile char*>(page) = 1;
          return nullptr;
        });
      },
      ::testing::KilledBySignal(SIGSEGV), ::testing::Not(::testing::HasSubstr("overflowed")));
}

}  // namespace
}  // namespace tc
