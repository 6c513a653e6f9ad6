#pragma once
// SipHash-1-3: one compression round per 8-byte word and three finalisation
// rounds, keyed with two 64-bit words. The 128-bit form gives two 64-bit
// halves; the 64-bit form serves seeded hash maps.

#include <cstdint>
#include <string_view>

namespace siphash {

struct Hash128 {
  std::uint64_t first;   // the half produced by the first finalisation
  std::uint64_t second;  // the half produced by the second finalisation

  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// `bytes` is read as raw bytes (any content, embedded zeros included).
std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);
Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

}  // namespace siphash
