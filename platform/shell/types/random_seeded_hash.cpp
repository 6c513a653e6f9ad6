// Text hashing (SipHash-1-3) keyed from the kernel's random source, so that the iteration
// order of maps that use it differs from run to run.

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/runtime/runtime.h"
#include "platform/shell/types/context.h"
#include "platform/siphash/siphash.h"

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

}  // namespace

RandomSeededHash::RandomSeededHash() : k0(random_key()), k1(random_key()) {}

std::size_t RandomSeededHash::operator()(std::string_view text) const {
  return static_cast<std::size_t>(siphash::siphash13_64(k0, k1, text));
}

}  // namespace shell
