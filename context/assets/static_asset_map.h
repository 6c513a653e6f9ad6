#pragma once
// The embedded start-page files: a perfect-hash map from path keys such as
// "/index.html" to Brotli-compressed bytes, with the content-security hashes
// of its pages. The object only refers to static tables and owns nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "context/assets/perfect_hash.h"
#include "platform/shell/types/context.h"

namespace context {

// Content-security hashes in static data.
using CspHashList = std::span<const shell::CspHash>;

// One page's own content-security hashes.
struct PageHashes {
  std::string_view page;
  CspHashList hashes;
};

struct StaticAssetMap {
  std::span<const Displacement> asset_displacements;      // 1
  std::span<const shell::AssetEntry> asset_entries;       // 2
  std::uint64_t asset_hash_seed = 0;                      // 3
  CspHashList global_hashes;                              // 4
  std::span<const Displacement> page_hash_displacements;  // 5
  std::span<const PageHashes> page_hash_entries;          // 6
  std::uint64_t page_hash_seed = 0;                       // 7
};

// The operations of the object, in the order of its operation table.
void asset_setup(const StaticAssetMap& map);
// The decoded bytes of `key`; none for a key not in the map and for a stored
// stream that is damaged, ends early or is followed by further bytes. Safe to
// call from any number of threads: nothing is cached.
std::optional<std::vector<std::uint8_t>> asset_get(const StaticAssetMap& map, std::string_view key);
// Every entry with its stored (compressed) bytes, in slot order.
std::vector<shell::AssetEntry> asset_iter(const StaticAssetMap& map);
// The global hashes, then the page's own ones.
std::vector<shell::CspHash> asset_csp_hashes(const StaticAssetMap& map, std::string_view page);

// The operation table over a `const StaticAssetMap*`.
extern const shell::AssetOps static_asset_map_ops;

// A heap copy of `map` with its operation table, as the context keeps it.
shell::AssetMapHandle box_asset_map(const StaticAssetMap& map);

}  // namespace context
