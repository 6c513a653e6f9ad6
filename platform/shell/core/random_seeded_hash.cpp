// Text hashing keyed from the kernel's random source, so that the iteration
// order of maps that use it differs from run to run.

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/context.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

std::uint64_t random_key() {
  std::uint64_t key = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&key);
  std::size_t filled = 0;
  while (filled < sizeof key) {
    const ssize_t got = getrandom(bytes + filled, sizeof key - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      panic(std::string("failed to read the random source: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return key;
}

std::uint64_t rotate_left(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// A keyed multiply-rotate mix over 8-byte words.
std::uint64_t mix(std::uint64_t state, std::uint64_t word, std::uint64_t key) {
  state ^= word + key;
  state *= 0x9e3779b97f4a7c15ull;
  return rotate_left(state, 29) ^ (state >> 32);
}

}  // namespace

RandomSeededHash::RandomSeededHash() : k0(random_key()), k1(random_key()) {}

std::size_t RandomSeededHash::operator()(std::string_view text) const {
  std::uint64_t state = k0 ^ (static_cast<std::uint64_t>(text.size()) * 0xff51afd7ed558ccdull);
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    state = mix(state, word, k1);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text.data() + at, text.size() - at);
  state = mix(state, tail, k1);
  state = mix(state, k0, k1);
  return static_cast<std::size_t>(state);
}

}  // namespace shell
