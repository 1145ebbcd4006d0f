/*
 * Fills a buffer of the asked size from getrandom, looping because one call may return fewer bytes
 * than asked.
 */
#include "base/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tc {

Result<std::vector<std::uint8_t>> system_random_bytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(bytes.data() + got, size - got, 0);
    if (n < 0) {
      // An interrupted call is retried; any other error ends the loop.
      if (errno == EINTR) continue;
      return Result<std::vector<std::uint8_t>>::failure(
          std::string("cannot read the system random source: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace tc
