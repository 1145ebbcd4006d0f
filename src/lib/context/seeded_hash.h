// String-keyed hash maps whose hashing keys are drawn per thread from the
// system's random source, so their iteration order differs from run to run and
// nothing can come to rely on it. A map's hasher is a value: share it as the
// map is shared (read-only across threads is fine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tc {

class SeededStringHash {
 public:
  using is_transparent = void;

  // Takes the calling thread's current key pair and moves the pair on, so no
  // two maps made on a thread hash alike. The first call on a thread draws the
  // pair from the operating system.
  SeededStringHash();

  std::size_t operator()(std::string_view text) const noexcept;

  // Maps compare by content; the hashing keys do not take part.
  bool operator==(const SeededStringHash&) const { return true; }

 private:
  std::uint64_t k0_;
  std::uint64_t k1_;
};

struct StringEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

template <typename V>
using SeededHashMap = std::unordered_map<std::string, V, SeededStringHash, StringEqual>;

}  // namespace tc
