#include "startup/stack_overflow.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "base/failure_report.h"

namespace tc {

namespace {

// The main thread keeps this much for the handler, as the alternate stack.
constexpr std::size_t kHandlerStackBytes = 20480;
// How far below a stack a faulting access may lie and still be the stack
// running out: the kernel's gap below a growing stack, and a large frame.
constexpr std::uintptr_t kBelowStackReach = std::uintptr_t{1} << 20;

std::atomic<bool> g_installed{false};
std::atomic<std::uintptr_t> g_page_size{4096};

// Trivial, so that the handler can read it on any thread without a
// constructor running.
struct ThreadStack {
  std::uintptr_t guard_low = 0;   // lowest address counted as the guard area
  std::uintptr_t guard_high = 0;  // one page above the lowest usable address
  std::uintptr_t base = 0;        // the lowest usable stack address
  char name[64] = {};             // the name the application gave, if any
};
thread_local ThreadStack t_stack;

// The alternate stack that this code mapped for the thread; unmapped when
// the thread ends, so threads that come and go leave nothing behind.
class AlternateStack {
 public:
  AlternateStack() = default;
  AlternateStack(const AlternateStack&) = delete;
  AlternateStack& operator=(const AlternateStack&) = delete;
  ~AlternateStack() {
    if (memory_ == nullptr) return;
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_) {
      stack_t off = {};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    munmap(memory_, size_);
  }
  void adopt(void* memory, std::size_t size) {
    memory_ = memory;
    size_ = size;
  }

 private:
  void* memory_ = nullptr;
  std::size_t size_ = 0;
};
thread_local AlternateStack t_alternate;

void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDERR_FILENO, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::uintptr_t stack_pointer(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
  return 0;  // unknown here: only stacks known in advance are judged
#endif
}

// /proc/self/maps, read with raw system calls into a static buffer (the
// handler may not allocate, lock or use stdio), one mapping at a time.
class MapsReader {
 public:
  struct Mapping {
    std::uintptr_t start = 0, end = 0;
    bool accessible = false;  // readable, writable or executable
    bool writable = false;
  };
  MapsReader() {
    fd_ = static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/proc/self/maps", O_RDONLY | O_CLOEXEC));
  }
  ~MapsReader() {
    if (fd_ >= 0) syscall(SYS_close, fd_);
  }
  MapsReader(const MapsReader&) = delete;
  MapsReader& operator=(const MapsReader&) = delete;

  // Lines are "start-end perms offset device inode path"; only the first
  // two fields are read, so a line of any length is fine.
  bool next(Mapping* m) {
    *m = {};
    int field = 0;  // 0 start, 1 end, 2 permissions, 3 rest of the line
    int perm = 0;
    bool any = false;
    for (int c; (c = get()) >= 0;) {
      any = true;
      if (c == '\n') {
        if (field >= 2) return true;
        *m = {};
        field = perm = 0;
        any = false;
        continue;
      }
      if (field < 2) {
        const int digit = hex_digit(c);
        if (digit >= 0) {
          std::uintptr_t& v = field == 0 ? m->start : m->end;
          v = (v << 4) | static_cast<std::uintptr_t>(digit);
        } else {
          ++field;  // '-' after start, ' ' after end
        }
      } else if (field == 2) {
        if (c == ' ') {
          field = 3;
        } else if (perm++ < 3 && c != '-') {
          m->accessible = true;
          if (perm == 2) m->writable = true;
        }
      }
    }
    return any && field >= 2;
  }

 private:
  static int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  int get() {
    if (at_ == size_) {
      if (fd_ < 0) return -1;
      long n;
      do {
        n = syscall(SYS_read, fd_, buffer_, sizeof buffer_);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return -1;
      size_ = static_cast<std::size_t>(n);
      at_ = 0;
    }
    return static_cast<unsigned char>(buffer_[at_++]);
  }

  static char buffer_[4096];
  int fd_ = -1;
  std::size_t at_ = 0, size_ = 0;
};
char MapsReader::buffer_[4096];

// Whether a fault at `address`, with the stack pointer at `sp`, is the stack
// whose lowest usable address is `base` running out: both have come down to
// its last page or below it, as far as a large frame reaches past the guard.
bool runs_out(std::uintptr_t base, std::uintptr_t address, std::uintptr_t sp) {
  const std::uintptr_t page = g_page_size.load(std::memory_order_relaxed);
  auto at_bottom = [&](std::uintptr_t x) { return x < base + page && x + kBelowStackReach >= base; };
  return sp != 0 && at_bottom(address) && at_bottom(sp);
}

// One reader of the static buffer at a time; a second thread that overflows
// meanwhile waits (the process is ending anyway).
std::atomic_flag g_maps_busy = ATOMIC_FLAG_INIT;

// For a thread whose stack was not noted in advance: its stack is the first
// writable mapping above the faulting address with nothing accessible in
// between (only a guard mapping or a gap).
bool overflowed_per_maps(std::uintptr_t address, std::uintptr_t sp) {
  if (sp == 0) return false;
  while (g_maps_busy.test_and_set(std::memory_order_acquire)) {
  }
  bool overflowed = false;
  {
    MapsReader maps;
    MapsReader::Mapping m;
    while (maps.next(&m)) {
      if (m.end <= address || !m.accessible) continue;
      // The first accessible mapping at or above the address.
      overflowed = m.start > address && m.writable && runs_out(m.start, address, sp);
      break;
    }
  }
  g_maps_busy.clear(std::memory_order_release);
  return overflowed;
}

void on_segv(int signal, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uintptr_t sp = stack_pointer(context);
  const ThreadStack& s = t_stack;
  const bool overflowed =
      s.guard_high != 0
          ? (address >= s.guard_low && address < s.guard_high) || runs_out(s.base, address, sp)
          : overflowed_per_maps(address, sp);
  if (overflowed) {
    // The application's name for the thread, else the system's name, which
    // a library may have set at any time.
    char system_name[17] = {};
    const char* name = s.name;
    if (name[0] == '\0') {
      syscall(SYS_prctl, PR_GET_NAME, system_name, 0, 0, 0);
      name = system_name[0] != '\0' ? system_name : "<unknown>";
    }
    write_all("\nthread '", 9);
    write_all(name, strnlen(name, sizeof s.name));
    static const char kTail[] = "' has overflowed its stack\nfatal runtime error: stack overflow\n";
    write_all(kTail, sizeof kTail - 1);
  }
  // Let the fault happen again without us: the system ends the process.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  errno = saved_errno;
}

// Notes the calling thread's guard area, outside any signal handler (the
// lookup may allocate); with `name`, the name the report shows.
void remember_this_stack(const std::string* name) {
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
  t_stack.base = base;
  if (name != nullptr) {
    std::size_t n = std::min(name->size(), sizeof t_stack.name - 1);
    std::memcpy(t_stack.name, name->data(), n);
    t_stack.name[n] = '\0';
  }
}

// Without an alternate stack the handler cannot run on an overflow at all.
void install_alternate_stack() {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  std::size_t size = std::max<std::size_t>(kHandlerStackBytes, static_cast<std::size_t>(sysconf(_SC_SIGSTKSZ)));
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack = {};
  stack.ss_sp = memory;
  stack.ss_size = size;
  if (sigaltstack(&stack, nullptr) == 0) {
    t_alternate.adopt(memory, size);
  } else {
    munmap(memory, size);
  }
}

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct ThreadStart {
  void* (*routine)(void*);
  void* arg;
};

void* start_with_report(void* data) {
  const ThreadStart start = *static_cast<ThreadStart*>(data);
  delete static_cast<ThreadStart*>(data);
  install_alternate_stack();
  remember_this_stack(nullptr);
  return start.routine(start.arg);
}

}  // namespace

void install_stack_overflow_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_sigaction = on_segv;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Neither signal may interrupt the handler (it holds the maps buffer).
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGSEGV);
    sigaddset(&action.sa_mask, SIGBUS);
    g_page_size.store(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), std::memory_order_relaxed);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    g_installed.store(true, std::memory_order_release);
  });
  install_alternate_stack();
  const std::string name = current_thread_name();
  remember_this_stack(&name);
}

}  // namespace tc

// Every thread of the process starts here, whoever creates it (GLib, WebKit,
// the application): once the handler is installed, the new thread gets an
// alternate stack and its guard area is noted before its own code runs.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*),
                              void* arg) noexcept {
  static const auto real = reinterpret_cast<tc::CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
  if (real == nullptr) return EAGAIN;
  if (!tc::g_installed.load(std::memory_order_acquire)) return real(thread, attr, routine, arg);
  auto* start = new (std::nothrow) tc::ThreadStart{routine, arg};
  if (start == nullptr) return EAGAIN;
  const int rc = real(thread, attr, tc::start_with_report, start);
  if (rc != 0) delete start;
  return rc;
}
