#pragma once
// The page bridge's permission data, built once at start: the fourteen
// permission manifests, the resolved permission table, and the permission
// authority that holds both.

#include <array>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "context/permissions/table_data.h"
#include "platform/acl/authority.h"
#include "platform/acl/manifest.h"
#include "platform/acl/table.h"

namespace context {

// Builds the manifests; nothing in it can fail.
acl::PermissionManifestMap build_permission_manifests();

// The three remote origin patterns: https on each service host, any path.
std::array<std::string, 3> remote_origin_pattern_texts();

// Builds the permission table from the given data, compiling each grant's
// own window glob and remote pattern; the first compilation that fails is
// the error.
std::expected<acl::PermissionTable, std::string> try_build_permission_table(
    std::span<const GrantedPlugin> plugins, std::string_view window_label,
    std::span<const std::string> remote_pattern_texts);

// Builds the permission table of this application. A failed compilation is
// a panic of the calling thread (the context thread at start).
acl::PermissionTable build_permission_table();

// The permission authority over both.
std::shared_ptr<const acl::Authority> build_permission_authority();

}  // namespace context
