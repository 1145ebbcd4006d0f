/*
 * Each thread keeps one key pair, drawn on first use. Each hasher built on that thread copies the
 * pair and then bumps k0, so the next hasher differs.
 */
#include "context/seeded_hash.h"

#include <cstring>
#include <random>

#include "base/system_random.h"
#include "context/siphash.h"

namespace tc {
namespace {

struct ThreadKeys {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
  bool drawn = false;
};

void draw(ThreadKeys& keys) {
  std::uint64_t words[2] = {};
  if (auto bytes = system_random_bytes(sizeof words)) {
    std::memcpy(words, bytes.value().data(), sizeof words);
  } else {
    // No getrandom (very old kernel): fall back to the library's source.
    std::random_device device;
    // Each 64-bit word is built from two calls, high half first.
    words[0] = (std::uint64_t{device()} << 32) | device();
    words[1] = (std::uint64_t{device()} << 32) | device();
  }
  keys.k0 = words[0];
  keys.k1 = words[1];
  keys.drawn = true;
}

}  // namespace

SeededStringHash::SeededStringHash() {
  thread_local ThreadKeys keys;
  if (!keys.drawn) draw(keys);
  k0_ = keys.k0;
  k1_ = keys.k1;
  ++keys.k0;
}

std::size_t SeededStringHash::operator()(std::string_view text) const noexcept {
  // Where size_t is narrower than 64 bits, only the low bits of the hash remain.
  return static_cast<std::size_t>(siphash13_64(k0_, k1_, text));
}

}  // namespace tc
