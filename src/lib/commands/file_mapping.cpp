#include "commands/file_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <mutex>
#include <semaphore>
#include <utility>


namespace tc {
namespace {

// What the SIGBUS handler knows of one live mapping. Written by the thread
// that owns the mapping, read by the handler on whichever thread faults.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};  // 0: no mapping
  std::atomic<std::uintptr_t> end{0};    // page-rounded
  std::atomic<bool> shrank{false};
};

// More concurrent mappings than this wait for a free slot.
constexpr int kSlots = 64;
Slot g_slots[kSlots];
std::counting_semaphore<kSlots> g_free_slots(kSlots);
std::uintptr_t g_page_size = 4096;
struct sigaction g_previous = {};

// The fault repeats without us, or a sent signal is sent again: what the
// handler before ours (or the system's default) does with it.
void forward(int signal, siginfo_t* info, void* context) {
  const bool fault = info != nullptr && info->si_code > 0;
  if ((g_previous.sa_flags & SA_SIGINFO) != 0) {
    if (g_previous.sa_sigaction != nullptr) {
      g_previous.sa_sigaction(signal, info, context);
      return;
    }
  } else if (g_previous.sa_handler != SIG_DFL &&
             g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  } else if (g_previous.sa_handler == SIG_IGN && !fault) {
    return;
  }
  // The default action; an ignored fault cannot be stepped over either.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  if (!fault) raise(signal);  // delivered once the handler returns
}

void on_sigbus(int signal, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (info != nullptr && info->si_code > 0) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
      const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
      const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= end) continue;
      // Zeros over the faulting page, writable as writable() may have made
      // it; and over the rest of the mapping, which is likely cut off too,
      // read-only, which costs no commit charge however large. Should that
      // fail, each cut-off page faults in its turn.
      const std::uintptr_t page = address & ~(g_page_size - 1);
      if (page + g_page_size < end) {
        mmap(reinterpret_cast<void*>(page + g_page_size),
             end - page - g_page_size, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
      }
      void* zeros = mmap(reinterpret_cast<void*>(page), g_page_size,
                         PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros != MAP_FAILED) {
        slot.shrank.store(true, std::memory_order_relaxed);
        errno = saved_errno;
        return;
      }
      break;
    }
  }
  errno = saved_errno;
  forward(signal, info, context);
}

// Once per process, on the first mapping: no caller has to install anything.
void install_handler_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = on_sigbus;
    // On the alternate stack where there is one, as the start-up's
    // stack-overflow report needs when it is the handler we forward to.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGSEGV);
    sigaddset(&action.sa_mask, SIGBUS);
    // The one before is known before ours can run.
    sigaction(SIGBUS, nullptr, &g_previous);
    sigaction(SIGBUS, &action, nullptr);
  });
}

int take_slot(std::uintptr_t begin, std::uintptr_t end) {
  g_free_slots.acquire();
  for (int i = 0;; i = (i + 1) % kSlots) {
    Slot& slot = g_slots[i];
    if (slot.taken.exchange(true, std::memory_order_acquire)) continue;
    slot.shrank.store(false, std::memory_order_relaxed);
    slot.end.store(end, std::memory_order_release);
    slot.begin.store(begin, std::memory_order_release);
    return i;
  }
}

void give_slot_back(int i) {
  g_slots[i].begin.store(0, std::memory_order_release);
  g_slots[i].end.store(0, std::memory_order_release);
  g_slots[i].taken.store(false, std::memory_order_release);
  g_free_slots.release();
}

}  // namespace

FileMapping::FileMapping(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: a
  // terminal must not become ours.
  UniqueFd fd(
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return;
  struct stat st;
  // Devices, FIFOs and sockets have no size to map (/dev/zero never ends).
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) >
          static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
    return;
  }
  install_handler_once();
  const auto size = static_cast<std::size_t>(st.st_size);
  // Read-only: writable() opens single pages, so no commit charge is made
  // for a huge file.
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return;
  data_ = static_cast<std::uint8_t*>(data);
  size_ = size;
  fd_ = std::move(fd);  // kept for changed()
  mapped_ = st;
  const auto begin = reinterpret_cast<std::uintptr_t>(data_);
  slot_ = take_slot(begin, (begin + size_ + g_page_size - 1) & ~(g_page_size - 1));
}

FileMapping::~FileMapping() {
  if (data_ == nullptr) return;
  // Forgotten by the handler before the addresses can be reused.
  give_slot_back(slot_);
  munmap(data_, size_);
}

std::uint8_t* FileMapping::writable(std::size_t at, std::size_t length) {
  const auto first = reinterpret_cast<std::uintptr_t>(data_ + at) & ~(g_page_size - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(data_ + at + length);
  if (mprotect(reinterpret_cast<void*>(first), last - first,
               PROT_READ | PROT_WRITE) != 0) {
    return nullptr;
  }
  return data_ + at;
}

bool FileMapping::changed() const {
  if (slot_ < 0) return false;
  if (g_slots[slot_].shrank.load(std::memory_order_relaxed)) return true;
  struct stat now;
  return fstat(fd_.get(), &now) != 0 || now.st_size != mapped_.st_size ||
         now.st_ctim.tv_sec != mapped_.st_ctim.tv_sec ||
         now.st_ctim.tv_nsec != mapped_.st_ctim.tv_nsec;
}

}  // namespace tc
