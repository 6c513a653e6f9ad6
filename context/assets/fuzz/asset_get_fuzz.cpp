// Arbitrary keys against the embedded map: a key is either one of the stored
// paths, decoded to a non-empty file, or absent.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/assets/embedded_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const context::StaticAssetMap map = context::embedded_asset_map();
  const std::string_view key(reinterpret_cast<const char*>(data), size);
  const auto decoded = context::asset_get(map, key);
  if (decoded) {
    bool stored = false;
    for (const shell::AssetEntry& entry : map.asset_entries) stored = stored || entry.key == key;
    if (!stored || decoded->empty()) std::abort();
  }
  return 0;
}
