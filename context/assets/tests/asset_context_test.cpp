// The context's asset map (field 7): an owned heap copy of the object that
// the context thread received, serving the embedded start page.

#include <gtest/gtest.h>

#include "context/app_context.h"
#include "platform/shell/runtime/runtime.h"

namespace {

TEST(AppContextAssets, ContextThreadKeepsAHeapCopyOfTheObjectItReceived) {
  const context::StaticAssetMap assets = context::embedded_asset_map();
  auto thread = shell::spawn_thread<shell::AppContext>("context", 8u << 20,
                                                       [assets] { return context_thread_body(assets); });
  ASSERT_TRUE(thread);
  std::optional<shell::AppContext> built = shell::join_thread(std::move(*thread));
  ASSERT_TRUE(built);

  const shell::AssetMapHandle& handle = built->assets;
  ASSERT_TRUE(handle.object);
  ASSERT_EQ(handle.ops, &context::static_asset_map_ops);
  const auto& copy = *static_cast<const context::StaticAssetMap*>(handle.object.get());
  EXPECT_NE(&copy, &assets);
  // The copy refers to the same static tables.
  EXPECT_EQ(copy.asset_entries.data(), assets.asset_entries.data());
  EXPECT_EQ(copy.asset_hash_seed, assets.asset_hash_seed);

  const auto page = handle.ops->get(handle.object.get(), "/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(std::string(page->begin(), page->end()).find("greet-form"), std::string::npos);
}

}  // namespace
