/*
 * Checks that the built application context carries the permission authority, with fourteen
 * manifests, 110 command keys and the opener's global scope.
 */
#include <gtest/gtest.h>

#include "context/app_context.h"
#include "platform/acl/authority.h"

namespace {

TEST(AppContextPermissions, FieldSixHoldsTheAuthority) {
  const shell::AppContext context = build_app_context();
  ASSERT_NE(context.permissions, nullptr);
  EXPECT_EQ(context.permissions->manifests.size(), 14u);
  EXPECT_EQ(context.permissions->table.allowed_commands.size(), 110u);
  EXPECT_EQ(context.permissions->table.global_scopes.count("opener"), 1u);
}

}  // namespace
