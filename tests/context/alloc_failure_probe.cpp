// Asks operator new for far more memory than any machine has; the fail-fast
// allocator linked in must report the size and abort.
#include <cstddef>
#include <cstdio>
#include <new>

// The pointer escapes through a volatile, so an optimizing build may not
// elide the allocation.
char* volatile escaped = nullptr;

int main() {
  volatile std::size_t size = std::size_t{1} << 60;
  escaped = new char[size];
  std::puts("allocation unexpectedly succeeded");
  delete[] escaped;
  return 0;
}
