// The operating system's random source (getrandom), the one way the
// application draws unpredictable bytes. Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace tc {

// `size` bytes from the system's random source, or the error text "cannot
// read the system random source: <system message>" when it fails.
Result<std::vector<std::uint8_t>> system_random_bytes(std::size_t size);

}  // namespace tc
