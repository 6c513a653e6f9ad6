#pragma once
// The slot rule of the embedded perfect-hash maps, shared by the maps and by
// the build-time generator that chooses their seed and displacements.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/siphash/siphash.h"

namespace context {

using Displacement = std::pair<std::uint32_t, std::uint32_t>;

// The one slot that `key` may occupy, or none when the map has no
// displacement pairs or no entries. SipHash-1-3/128 with key words (0, seed);
// g picks the displacement pair, f1 and f2 are mixed with it in wrapping
// 32-bit arithmetic.
inline std::optional<std::size_t> perfect_hash_slot(std::span<const Displacement> displacements,
                                                    std::size_t entry_count, std::uint64_t seed,
                                                    std::string_view key) {
  if (displacements.empty() || entry_count == 0) return std::nullopt;
  const siphash::Hash128 hash = siphash::siphash13_128(0, seed, key);
  const auto g = static_cast<std::uint32_t>(hash.first >> 32);
  const auto f1 = static_cast<std::uint32_t>(hash.first);
  const auto f2 = static_cast<std::uint32_t>(hash.second);
  const auto& [d1, d2] = displacements[g % displacements.size()];
  const std::uint32_t mixed = static_cast<std::uint32_t>(static_cast<std::uint32_t>(d1 * f1) + d2) + f2;
  return mixed % entry_count;
}

}  // namespace context
