// The shell's default icon for its windows: the 16 by 16 image of the
// application icon as RGBA, rows top down, converted at build time.
#pragma once

#include <cstdint>
#include <span>

namespace tc {

struct WindowIcon {
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, static data
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Refers to read-only data that lives for the whole process.
WindowIcon generated_default_window_icon();

}  // namespace tc
