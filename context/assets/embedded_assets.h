#pragma once
// The program's own start page, script and style sheet (the files of dist/),
// compressed at build time.

#include "context/assets/static_asset_map.h"

namespace context {

// Assembles the map object over the generated static tables.
StaticAssetMap embedded_asset_map();

}  // namespace context
