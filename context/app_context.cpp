/*
 * Builds the AppContext record that the shell receives whole. It gathers the configuration,
 * package details, a permission authority made from the manifests and permission table, the
 * default window icon, the bridge scripts and a boxed asset map, and leaves the optional extra
 * bytes and tray image empty.
 */
#include "context/app_context.h"

#include "context/bridge_scripts/bridge_scripts.h"
#include "context/config_record.h"
#include "context/default_window_icon.h"
#include "context/package_details.h"
#include "context/permissions/permissions.h"

shell::AppContext build_app_context(const context::StaticAssetMap& assets) {
  shell::ConfigRecord config = build_config_record();
  // The handle keeps its own heap copy of `assets`, so the caller's map may go out of scope once
  // this returns.
  shell::AssetMapHandle asset_map = context::box_asset_map(assets);
  shell::PackageDetails package = build_package_details();
  acl::PermissionManifestMap manifests = context::build_permission_manifests();
  acl::PermissionTable table = context::build_permission_table();
  // The manifests and table are moved into the authority, so those locals are empty from here on.
  // The context holds the authority as shared and const.
  std::shared_ptr<const acl::Authority> permissions =
      std::make_shared<const acl::Authority>(acl::make_authority(std::move(manifests), std::move(table)));

  shell::AppContext context;
  context.config = std::move(config);    // 1
  context.package = std::move(package);  // 2
  context.extra_bytes = std::nullopt;    // 3, absent
  context.default_window_icon = context::default_window_icon();  // 4, borrowed static pixels
  context.tray_image = std::nullopt;     // 5, absent
  context.permissions = std::move(permissions);  // 6
  context.assets = std::move(asset_map);  // 7
  context.bridge_scripts = context::bridge_scripts();  // 8, the five static texts
  return context;
}

// Takes the map by value so the thread owns it; the returned context keeps only its own boxed
// copy, not this parameter.
shell::AppContext context_thread_body(context::StaticAssetMap assets) { return build_app_context(assets); }
