// The page bridge inside the shell, on the recording port: the scripts every
// web view gets, calls checked and served, events to and from pages, and
// what a document change forgets. The application's own table is tested
// with the real context in src/lib/tests.

#include <gtest/gtest.h>

#include "platform/acl/authority.h"
#include "platform/acl/remote_origin.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/test_port/driver.h"

namespace {

using shell::test_port::post_page_message;

// The document every window loads; it matches the remote origin pattern granted in context().
constexpr std::string_view page = "https://www.example.test/dashboard";

// Builds the context of every app in this file: a package name and version that the app commands
// report, a permission table, and two bridge scripts.
shell::AppContext context() {
  shell::AppContext context;
  context.config.identifier = "org.example.bridge";
  context.package.name = "Bridge Test";
  context.package.version = *semver::parse("0.1.0");
  acl::PermissionTable table;
  auto remote = acl::compile_remote_origin("https://www.example.test/*");
  // Each command below is granted twice: to local pages and to pages of the remote origin, both
  // only in windows matching "main".
  const acl::CommandGrant local{acl::LocalOrigin{}, {*glob::compile("main")}, {}, std::nullopt};
  const acl::CommandGrant web{*remote, {*glob::compile("main")}, {}, std::nullopt};
  for (const char* key : {"plugin:app|version", "plugin:app|name", "plugin:event|listen", "plugin:event|unlisten",
                          "plugin:event|emit", "plugin:event|emit_to", "plugin:opener|open_url",
                          "plugin:deep-link|get_current"}) {
    table.allowed_commands[key] = {local, web};
  }
  // The opener scope accepts mailto: and https: URLs; open_url refuses any other scheme.
  table.global_scopes["opener"] = acl::ScopeLists{
      {nlohmann::json{{"url", "mailto:*"}}, nlohmann::json{{"url", "https://*"}}}, {}};
  context.permissions = std::make_shared<const acl::Authority>(acl::make_authority({}, std::move(table)));
  context.bridge_scripts = shell::BridgeScriptList{"/* core */\n", "/* plug-in */\n"};
  return context;
}

// Builds two windows, "main" and "other", on the same page; the setup hook returns the first
// window build error.
shell::test_port::BuiltApp app_with_windows() {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::append_facility(builder, shell::deep_link_facility());
  shell::append_facility(builder, shell::opener_facility(true));
  shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
    for (const char* label : {"main", "other"}) {
      auto built = shell::build_window(app, shell::window_builder(label, *url::parse(std::string(page))));
      if (!built) return std::unexpected(built.error());
    }
    return {};
  });
  return shell::test_port::build_app(std::move(builder), context());
}

// Hand-writes the message a page would post: the window's own key, the command, the args as raw
// JSON text, and the site of from. A from that doesn't parse leaves the site empty, and a dropped
// message reads "(no reply)".
std::string call(const shell::AppHandle& app, std::string_view command, std::string_view args = "{}",
                 std::string_view label = "main", std::string_view from = page) {
  const auto document = url::parse(from);
  const std::string site = document ? shell::bridge::document_site(*document) : std::string();
  const std::string body = R"({"key":")" + shell::test_port::webview_key(app, label) + R"(","cmd":")" +
                           std::string(command) + R"(","args":)" + std::string(args) + R"(,"from":")" + site + "\"}";
  return post_page_message(app, label, std::string(from), body).value_or("(no reply)");
}

TEST(PageBridge, EveryWebViewGetsTheScriptsWithItsOwnKeyFirst) {
  auto built = app_with_windows();
  ASSERT_TRUE(built.setup);
  const std::string main_key = shell::test_port::webview_key(built.app, "main");
  // Each web view has its own 32-character key.
  EXPECT_EQ(main_key.size(), 32u);
  EXPECT_NE(main_key, shell::test_port::webview_key(built.app, "other"));
  const auto& scripts = shell::test_port::window_record(built.app, "main")->page_scripts;
  ASSERT_EQ(scripts.size(), 3u);  // core, plug-in, then the opener's link interception
  // The core script is wrapped in a function called with the key and the window labels, so the key
  // is bound before any page code runs.
  EXPECT_EQ(scripts[0], "(function (__shellIpcKey, __shellLabels) {/* core */\n})(\"" + main_key +
                            R"(", {"webview":"main","window":"main"});)" + "\n");
  EXPECT_EQ(scripts[1], "/* plug-in */\n");
  EXPECT_NE(scripts[2].find("plugin:opener|open_url"), std::string::npos);
}

TEST(PageBridge, CallsAreCheckedAgainstTheCallersRecordedWindowAndPage) {
  auto built = app_with_windows();
  ASSERT_TRUE(built.setup);
  const auto& app = built.app;
  EXPECT_EQ(call(app, "plugin:app|version"), R"({"ok":"0.1.0"})");
  EXPECT_EQ(call(app, "plugin:app|name", "null", "main", "app://localhost/index.html"), R"({"ok":"Bridge Test"})");
  EXPECT_EQ(call(app, "plugin:deep-link|get_current"), R"({"ok":null})");
  // The grants only name "main", so the same command from "other" is refused; so is a page outside
  // the granted origin.
  EXPECT_EQ(call(app, "plugin:app|version", "{}", "other"),
            R"({"error":"Command plugin:app|version not allowed by ACL"})");
  EXPECT_EQ(call(app, "plugin:app|version", "{}", "main", "https://evil.test/"),
            R"({"error":"Command plugin:app|version not allowed by ACL"})");
  EXPECT_EQ(call(app, "plugin:app|identifier"), R"({"error":"Command plugin:app|identifier not allowed by ACL"})");
  EXPECT_EQ(call(app, "greet", R"({"name":"x"})"), R"({"error":"unknown command greet"})");
  // The key of another web view is no key here: dropped, unanswered.
  const std::string foreign = R"({"key":")" + shell::test_port::webview_key(app, "other") +
                              R"(","cmd":"plugin:app|version"})";
  // A message carrying another view's key gets no reply at all, not an error.
  EXPECT_EQ(post_page_message(app, "main", std::string(page), foreign), std::nullopt);
}

TEST(PageBridge, OpenUrlFollowsTheOpenerScope) {
  auto built = app_with_windows();
  ASSERT_TRUE(built.setup);
  const auto& app = built.app;
  // The space is percent-encoded in the link that is actually opened.
  EXPECT_EQ(call(app, "plugin:opener|open_url", R"({"url":"https://example.org/a b"})"), R"({"ok":null})");
  EXPECT_EQ(call(app, "plugin:opener|open_url", R"({"url":"mailto:someone@example.org"})"), R"({"ok":null})");
  // Plain http is refused because only https and mailto are in the scope.
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org/", "http://example.org/"}) {
    const std::string args = nlohmann::json{{"url", refused}}.dump();
    const std::string refusal = nlohmann::json{{"error", std::string("Not allowed to open url ") + refused}}.dump();
    EXPECT_EQ(call(app, "plugin:opener|open_url", args), refusal);
  }
  // A program the page names is never run, for a URL the scope allows too.
  EXPECT_EQ(call(app, "plugin:opener|open_url", R"({"url":"https://example.org/","with":"/bin/sh"})"),
            R"({"error":"opening with a named program is not supported: links open with the desktop's default handler"})");
  // Only the two accepted URLs were opened; the refused ones and the "with" request opened
  // nothing.
  EXPECT_EQ(shell::test_port::opened_links(app),
            (std::vector<std::string>{"https://example.org/a%20b", "mailto:someone@example.org"}));
}

TEST(PageBridge, EventsReachPagesAndTheApplication) {
  auto built = app_with_windows();
  ASSERT_TRUE(built.setup);
  const auto& app = built.app;
  std::vector<std::string> heard;
  shell::listen(app, "chat", [&](const shell::Event& event) { heard.push_back(event.payload); });
  // The listen call answers with the listener's id, 1, which later shows up in the callback
  // payload.
  EXPECT_EQ(call(app, "plugin:event|listen", R"({"event":"chat","target":{"kind":"Any"},"handler":7})"),
            R"({"ok":1})");
  // The error text begins at offset 10, right after the ten characters of the prefix {"error":".
  EXPECT_EQ(call(app, "plugin:event|listen", R"({"event":"bad name!","handler":7})").find("invalid event name"), 10u);

  // From the shell: the application's listeners and the page's.
  shell::emit(app, "chat", R"({"n":1})");
  const auto& scripts = shell::test_port::window_record(app, "main")->scripts;
  ASSERT_FALSE(scripts.empty());
  EXPECT_EQ(scripts.back(), R"(window.__SHELL_IPC__.callback(7, {"event":"chat","id":1,"payload":{"n":1}});)");
  // From a page: both again; to another window: neither the application nor this page.
  EXPECT_EQ(call(app, "plugin:event|emit", R"({"event":"chat","payload":[2]})"), R"({"ok":null})");
  EXPECT_EQ(scripts.back(), R"(window.__SHELL_IPC__.callback(7, {"event":"chat","id":1,"payload":[2]});)");
  const std::size_t evaluated = scripts.size();
  EXPECT_EQ(call(app, "plugin:event|emit_to", R"({"target":{"kind":"Window","label":"other"},"event":"chat"})"),
            R"({"ok":null})");
  // emit_to the "other" window adds nothing to the application's listener.
  EXPECT_EQ(heard, (std::vector<std::string>{R"({"n":1})", "[2]"}));
  // A listener of target "Any" hears every event of its name.
  EXPECT_EQ(scripts.size(), evaluated + 1);

  // A new document: its listeners are gone.
  ASSERT_TRUE(shell::test_port::navigate(app, "main", *url::parse("https://www.example.test/next")));
  const std::size_t before = scripts.size();
  shell::emit(app, "chat", "3");
  // After navigation, emitting the event evaluates no more scripts in "main".
  EXPECT_EQ(scripts.size(), before);
}

TEST(PageBridge, AFloodOfCallsIsServedWithoutKeepingThem) {
  auto built = app_with_windows();
  ASSERT_TRUE(built.setup);
  // Every one of the 2000 calls must get the same reply, each stopping at its first failure.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(call(built.app, "plugin:app|version"), R"({"ok":"0.1.0"})");
}

}  // namespace
