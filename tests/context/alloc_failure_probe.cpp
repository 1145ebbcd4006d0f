// Asks operator new for far more memory than any machine has; the fail-fast
// allocator linked in must report the size and abort.
#include <cstddef>
#include <cstdio>
#include <new>

int main() {
  volatile std::size_t size = std::size_t{1} << 60;
  char* p = new char[size];
  std::puts("allocation unexpectedly succeeded");
  p[0] = 1;
  delete[] p;
  return 0;
}
