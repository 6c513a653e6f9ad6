// The check's rules on a small hand-made table: the application's own table
// is tested with its data in context/permissions.

#include "platform/acl/authority.h"

#include <gtest/gtest.h>

#include "platform/acl/remote_origin.h"

namespace {

// Dereferences without a check, so every label text given here must compile.
glob::Pattern label(const char* text) { return *glob::compile(text); }

acl::CommandGrant grant(acl::CallerOrigin origin, std::vector<glob::Pattern> windows,
                        std::vector<glob::Pattern> webviews = {}) {
  // Grants carry no scope id; check_command never reads it.
  return acl::CommandGrant{std::move(origin), std::move(windows), std::move(webviews), std::nullopt};
}

acl::Authority authority() {
  acl::PermissionTable table;
  // A failed compile is only reported, because ASSERT cannot return from a function that returns a
  // value.
  auto remote = acl::compile_remote_origin("https://app.example.com/*");
  EXPECT_TRUE(remote.has_value());
  table.allowed_commands["plugin:a|local"] = {grant(acl::LocalOrigin{}, {label("main")})};
  table.allowed_commands["plugin:a|remote"] = {grant(*remote, {label("main")})};
  // This grant has no window labels, so only its web-view label glob can admit a caller.
  table.allowed_commands["plugin:a|webview"] = {grant(acl::LocalOrigin{}, {}, {label("panel-*")})};
  table.allowed_commands["plugin:a|denied"] = {grant(acl::LocalOrigin{}, {label("*")})};
  // The same command sits in both tables, with a grant that would admit any window, to show that
  // the denial still wins.
  table.denied_commands["plugin:a|denied"] = {grant(acl::LocalOrigin{}, {label("*")})};
  // No manifests are given, since check_command reads only the table.
  return acl::make_authority({}, std::move(table));
}

TEST(AclCheck, OriginsLabelsAndDenials) {
  const acl::Authority a = authority();
  const auto page = url::parse("https://app.example.com/x");
  ASSERT_TRUE(page.has_value());
  const acl::Caller local = acl::LocalCaller{};
  // RemoteCaller holds a reference into page, so page must outlive every case below.
  const acl::Caller remote = acl::RemoteCaller{*page};
  struct Case {
    const char* command;
    const char* window;
    const char* webview;
    const acl::Caller* caller;
    bool allowed;
  } cases[] = {
      {"plugin:a|local", "main", "x", &local, true},
      {"plugin:a|local", "main", "x", &remote, false},  // a local grant never serves a remote page
      {"plugin:a|remote", "main", "x", &remote, true},
      {"plugin:a|remote", "main", "x", &local, false},  // nor a remote grant a local one
      {"plugin:a|webview", "other", "panel-2", &local, true},  // a web-view label alone suffices
      {"plugin:a|webview", "other", "panel", &local, false},
      {"plugin:a|denied", "main", "main", &local, false},  // denial wins over any grant
      {"plugin:a|missing", "main", "main", &local, false},
  };
  for (const Case& c : cases) {
    auto result = acl::check_command(a, c.command, c.window, c.webview, *c.caller);
    EXPECT_EQ(result.has_value(), c.allowed) << c.command << " " << c.window << " " << c.webview;
    if (!result) {
      // Every refusal carries the identical message, whatever its cause: denied, unknown command,
      // or no matching grant.
      EXPECT_EQ(result.error().message, std::string("Command ") + c.command + " not allowed by ACL");
    }
  }
}

TEST(AclCheck, RemoteOriginDefaultsToAnyPathQueryAndFragment) {
  auto root = acl::compile_remote_origin("https://app.example.com");
  ASSERT_TRUE(root.has_value());
  // A source with no path gets "*" for path and search, and an empty port, which is the scheme's
  // default.
  EXPECT_EQ(root->pattern->pathname.pattern_string, "*");
  EXPECT_EQ(root->pattern->search.pattern_string, "*");
  EXPECT_EQ(root->pattern->port.pattern_string, "");
  const auto page = url::parse("https://app.example.com/deep/path?q#f");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(urlpattern::test(*root->pattern, *page));
  // Without a scheme the source is refused by compile_remote_origin itself, while an unclosed "("
  // fails in URL pattern parsing or compiling.
  EXPECT_FALSE(acl::compile_remote_origin("/no/scheme/*").has_value());
  EXPECT_FALSE(acl::compile_remote_origin("https://app.example.com/(").has_value());
}

}  // namespace
