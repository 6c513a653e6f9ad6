// Lookups in the embedded start-page map: a miss costs one hash and one
// comparison; a hit adds decoding the stored stream.
#include <benchmark/benchmark.h>

#include "context/assets/embedded_assets.h"

namespace {

void BM_AssetGetMiss(benchmark::State& state) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  for (auto _ : state) benchmark::DoNotOptimize(context::asset_get(map, "/assets/missing.js"));
}
BENCHMARK(BM_AssetGetMiss);

void BM_AssetGetIndexHtml(benchmark::State& state) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto page = context::asset_get(map, "/index.html");
    bytes = page->size();
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_AssetGetIndexHtml);

}  // namespace
