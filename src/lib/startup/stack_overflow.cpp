#include "startup/stack_overflow.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "startup/failure_report.h"

namespace tc {

namespace {

// The main thread keeps this much for the handler, as the alternate stack.
constexpr std::size_t kHandlerStackBytes = 20480;

struct ThreadStack {
  std::uintptr_t guard_low = 0;   // lowest address counted as the guard area
  std::uintptr_t guard_high = 0;  // lowest usable stack address
  char name[64] = {};
};
thread_local ThreadStack t_stack;

void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDERR_FILENO, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void on_segv(int signal, siginfo_t* info, void*) {
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const ThreadStack& s = t_stack;
  if (s.guard_high != 0 && address >= s.guard_low && address < s.guard_high) {
    write_all("\nthread '", 9);
    write_all(s.name, strnlen(s.name, sizeof s.name));
    static const char kTail[] = "' has overflowed its stack\nfatal runtime error: stack overflow\n";
    write_all(kTail, sizeof kTail - 1);
  }
  // Let the fault happen again without us: the system ends the process.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void remember_this_stack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  std::size_t guard = 0;
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_getguardsize(&attr, &guard);
  pthread_attr_destroy(&attr);
  auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto base = reinterpret_cast<std::uintptr_t>(low);
  guard = std::max(guard, page);
  t_stack.guard_low = base - guard;
  t_stack.guard_high = base + page;  // the last page counts: a frame can straddle it
  std::string name = current_thread_name();
  std::size_t n = std::min(name.size(), sizeof t_stack.name - 1);
  std::memcpy(t_stack.name, name.data(), n);
  t_stack.name[n] = '\0';
}

void install_alternate_stack() {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  std::size_t size = std::max<std::size_t>(kHandlerStackBytes, static_cast<std::size_t>(sysconf(_SC_SIGSTKSZ)));
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;
  // Kept for the thread's whole life; the system reclaims it with the process.
  stack_t stack = {};
  stack.ss_sp = memory;
  stack.ss_size = size;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void install_stack_overflow_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_sigaction = on_segv;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
  });
  install_alternate_stack();
  remember_this_stack();
}

}  // namespace tc
