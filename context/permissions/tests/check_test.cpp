/*
 * Drives acl::check_command against the application's own permission authority, built once and
 * shared by every test through authority(). The check helper turns an absent URL into a local
 * caller and parses a present one into a remote caller. This lets each case give only the command,
 * the page URL and the window. The cases fix which origins count as service hosts, that window
 * labels and command names match exactly, how many grants an allowed call yields, and the refusal
 * message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "context/permissions/permissions.h"
#include "context/service_hosts.h"

namespace {

// The function-local static builds the authority on the first call only; later calls and later
// tests reuse it.
const acl::Authority& authority() {
  static const std::shared_ptr<const acl::Authority> built = context::build_permission_authority();
  return *built;
}

std::string https(std::string_view host, std::string_view rest = "/") {
  return "https://" + std::string(host) + std::string(rest);
}

// The check for a local caller (no URL) or a remote one.
std::expected<std::vector<acl::CommandGrant>, acl::Refusal> check(std::string_view command,
                                                                  std::optional<std::string> page_url,
                                                                  std::string_view window = "main",
                                                                  std::string_view webview = "main") {
  if (!page_url) return acl::check_command(authority(), command, window, webview, acl::LocalCaller{});
  auto url = url::parse(*page_url);
  // Every remote case needs a URL that parses, the 10 MiB data URL included; a failed parse marks
  // the test failed.
  EXPECT_TRUE(url.has_value()) << *page_url;
  return acl::check_command(authority(), command, window, webview, acl::RemoteCaller{*url});
}

// One row of the table-driven test; grants is the expected size of the returned grant list.
struct Case {
  const char* what;
  std::string command;
  std::optional<std::string> page_url;  // none: a local page
  std::string window;
  std::size_t grants;  // 0: refused
};

// From these cases: the explicit port 443 and user information still match the web host, while
// port 8443, http, wss, other subdomains and look-alike hosts do not. Window labels and command
// names must match exactly.
TEST(PermissionCheck, DecidesByCommandOriginAndWindow) {
  const std::string notify = "plugin:notification|notify";
  const Case cases[] = {
      {"web host", notify, https(service_hosts.web_host, "/dashboard/conversations?conversation_id=7#x"), "main", 1},
      {"bare domain", notify, https(service_hosts.bare_domain), "main", 1},
      {"API host", notify, https(service_hosts.api_host), "main", 1},
      {"explicit default port", notify, https(service_hosts.web_host, ":443/"), "main", 1},
      {"user information", notify, "https://user:secret@" + std::string(service_hosts.web_host) + "/", "main", 1},
      {"local page", notify, std::nullopt, "main", 1},
      {"http", notify, "http://" + std::string(service_hosts.web_host) + "/", "main", 0},
      {"other port", notify, https(service_hosts.web_host, ":8443/"), "main", 0},
      {"other subdomain", notify, https("app." + std::string(service_hosts.bare_domain)), "main", 0},
      {"host merely ending in a service host", notify, https("evil" + std::string(service_hosts.bare_domain)), "main", 0},
      {"service host as a subdomain", notify, https(std::string(service_hosts.web_host) + ".evil.test"), "main", 0},
      {"other scheme on the web host", notify, "wss://" + std::string(service_hosts.web_host) + "/", "main", 0},
      {"window Main", notify, std::nullopt, "Main", 0},
      {"window main-2", notify, https(service_hosts.web_host), "main-2", 0},
      {"command in other case", "plugin:notification|Notify", std::nullopt, "main", 0},
      {"command with trailing space", notify + " ", std::nullopt, "main", 0},
      {"command outside the default groups", "plugin:opener|open_path", std::nullopt, "main", 0},
      {"window close", "plugin:window|close", std::nullopt, "main", 0},
      {"resources close", "plugin:resources|close", std::nullopt, "main", 1},
      {"event twice, local", "plugin:event|listen", std::nullopt, "main", 2},
      {"event twice, web host", "plugin:event|listen", https(service_hosts.web_host), "main", 2},
      {"version query", "plugin:app|shell_version", https(service_hosts.api_host), "main", 1},
  };
  for (const Case& c : cases) {
    auto result = check(c.command, c.page_url, c.window);
    // Every refusal carries the same message, built from the command exactly as it was given.
    if (c.grants == 0) {
      ASSERT_FALSE(result.has_value()) << c.what;
      EXPECT_EQ(result.error().message, "Command " + c.command + " not allowed by ACL") << c.what;
    } else {
      // On an unexpected refusal, the refusal message is printed next to the case name.
      ASSERT_TRUE(result.has_value()) << c.what << ": " << result.error().message;
      EXPECT_EQ(result->size(), c.grants) << c.what;
    }
  }
}

// A local caller matches only the local grants, which sit at every fourth position of the stored
// list.
TEST(PermissionCheck, HandsOnCopiesOfTheMatchingGrantsInStoredOrder) {
  auto local = check("plugin:event|listen", std::nullopt);
  ASSERT_TRUE(local.has_value());
  for (const acl::CommandGrant& grant : *local) EXPECT_TRUE(std::holds_alternative<acl::LocalOrigin>(grant.origin));

  auto remote = check("plugin:event|listen", https(service_hosts.web_host));
  ASSERT_TRUE(remote.has_value());
  ASSERT_EQ(remote->size(), 2u);
  // The stored list holds eight grants, in the order local, web host, bare domain, API host,
  // repeated once for the second grant of the event group.
  const auto& stored = authority().table.allowed_commands.at("plugin:event|listen");
  // Positions 2 and 6; the copies share the stored grants' compiled patterns.
  EXPECT_EQ(std::get<acl::RemoteOriginPattern>((*remote)[0].origin).pattern,
            std::get<acl::RemoteOriginPattern>(stored[1].origin).pattern);
  EXPECT_EQ(std::get<acl::RemoteOriginPattern>((*remote)[1].origin).pattern,
            std::get<acl::RemoteOriginPattern>(stored[5].origin).pattern);
  // A count of two means the stored grant and this copy are the only owners of the compiled
  // pattern.
  EXPECT_EQ(std::get<acl::RemoteOriginPattern>((*remote)[0].origin).pattern.use_count(), 2);
}

TEST(PermissionCheck, WebViewLabelAloneGrantsNothing) {
  // The grants name window labels only; a web view labelled "main" in
  // another window is refused.
  EXPECT_FALSE(check("plugin:notification|notify", std::nullopt, "other", "main").has_value());
}

// "greet" has no "plugin:" prefix; with the table's check_app_commands off, only plug-in commands
// need the check.
TEST(PermissionCheck, ApplicationCommandsBypassTheCheckWhileItIsOff) {
  EXPECT_FALSE(acl::needs_check(authority(), "greet"));
  EXPECT_TRUE(acl::needs_check(authority(), "plugin:notification|notify"));
}

// 10 MiB of payload after a data: header; the URL still parses, and the caller is refused with the
// ordinary message.
TEST(PermissionCheck, HugeDataUrlCallerIsRefused) {
  std::string page = "data:text/html;base64,";
  page.append(10 * 1024 * 1024, 'A');
  auto result = check("plugin:notification|notify", page);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, "Command plugin:notification|notify not allowed by ACL");
}

}  // namespace
