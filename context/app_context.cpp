#include "context/app_context.h"

#include "context/config_record.h"
#include "context/default_window_icon.h"
#include "context/package_details.h"

shell::AppContext build_app_context(const context::StaticAssetMap& assets) {
  shell::ConfigRecord config = build_config_record();
  shell::AssetMapHandle asset_map = context::box_asset_map(assets);
  shell::PackageDetails package = build_package_details();
  // [field 6] the permission authority from the manifests and the permission table: comes with the permissions.

  shell::AppContext context;
  context.config = std::move(config);    // 1
  context.package = std::move(package);  // 2
  context.extra_bytes = std::nullopt;    // 3, absent
  context.default_window_icon = context::default_window_icon();  // 4, borrowed static pixels
  context.tray_image = std::nullopt;     // 5, absent
  context.assets = std::move(asset_map);  // 7
  // [field 8] the page-side bridge scripts: come with the page bridge.
  return context;
}

shell::AppContext context_thread_body(context::StaticAssetMap assets) { return build_app_context(assets); }
