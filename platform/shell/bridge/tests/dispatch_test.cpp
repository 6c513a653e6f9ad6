// The dispatcher on a small hand-made table: what is checked, what the page
// gets back, and that the caller comes from the call site, never the message.

#include "platform/shell/bridge/dispatch.h"

#include <gtest/gtest.h>

#include "platform/acl/remote_origin.h"
#include "platform/shell/bridge/protocol.h"

namespace shell::bridge {
namespace {

constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

acl::Authority authority() {
  acl::PermissionTable table;
  auto remote = acl::compile_remote_origin("https://www.example.test/*");
  const acl::CommandGrant local{acl::LocalOrigin{}, {*glob::compile("main")}, {}, std::nullopt};
  const acl::CommandGrant web{*remote, {*glob::compile("main")}, {}, std::nullopt};
  table.allowed_commands["plugin:app|version"] = {local, web};
  table.allowed_commands["plugin:event|listen"] = {local, web, local, web};
  table.allowed_commands["plugin:opener|open_url"] = {local, web};
  table.global_scopes["opener"] = acl::ScopeLists{{Json{{"url", "https://*"}}}, {}};
  return acl::make_authority({}, std::move(table));
}

// Every handler records its call and answers with the plug-in name.
CommandTable recording_table(std::vector<Invocation>& calls) {
  CommandTable table;
  for (const std::string_view name : {std::string_view("plugin:app|version"), std::string_view("plugin:event|listen"),
                                     std::string_view("plugin:opener|open_url"), std::string_view("plugin:app|unlisted"),
                                     channel_fetch_command}) {
    table[std::string(name)] = [&calls](Invocation call) {
      calls.push_back(call);
      call.reply(Json(call.command));
    };
  }
  return table;
}

// A request as the core script of a document at `document` sends it.
std::string request(std::string_view command, std::string_view args = "null",
                    std::string_view document = "https://www.example.test/") {
  const auto parsed = url::parse(document);
  const std::string from = parsed ? document_site(*parsed) : std::string();
  return std::string(R"({"key":")") + std::string(key) + R"(","cmd":")" + std::string(command) +
         R"(","args":)" + std::string(args) + R"(,"from":")" + from + "\"}";
}

struct Outcome {
  std::vector<std::string> replies;
  std::vector<Invocation> calls;
};

Outcome serve(std::string_view body, std::string_view document, std::string_view window = "main") {
  static const acl::Authority a = authority();
  Outcome outcome;
  const CommandTable table = recording_table(outcome.calls);
  const CallSite site{.window_label = window, .webview_label = window, .document_url = document,
                      .webview_key = key};
  dispatch(a, table, site, body, [&](std::string reply) { outcome.replies.push_back(std::move(reply)); });
  return outcome;
}

TEST(BridgeDispatch, AllowedCallsReachTheirHandlerWithGrantsAndScope) {
  auto remote = serve(request("plugin:event|listen", "null", "https://www.example.test/dashboard?x=1"),
                      "https://www.example.test/dashboard?x=1");
  ASSERT_EQ(remote.calls.size(), 1u);
  EXPECT_EQ(remote.calls[0].grants.size(), 2u);  // the duplicated grant travels twice
  EXPECT_EQ(remote.replies, std::vector<std::string>{R"({"ok":"plugin:event|listen"})"});

  auto local = serve(request("plugin:app|version", "null", "app://localhost/index.html"), "app://localhost/index.html");
  ASSERT_EQ(local.calls.size(), 1u);
  EXPECT_EQ(local.calls[0].window_label, "main");
  EXPECT_EQ(local.calls[0].global_scope, nullptr);

  auto opener = serve(request("plugin:opener|open_url", R"({"url":"https://x.test/"})"), "https://www.example.test/");
  ASSERT_EQ(opener.calls.size(), 1u);
  ASSERT_NE(opener.calls[0].global_scope, nullptr);
  EXPECT_EQ(opener.calls[0].global_scope->allow.size(), 1u);
  EXPECT_EQ(opener.calls[0].args["url"], "https://x.test/");
}

TEST(BridgeDispatch, RefusedCallsRunNothing) {
  struct Case {
    std::string command;
    std::string document;
    std::string window;
  } cases[] = {
      {"plugin:app|version", "https://evil.test/", "main"},
      {"plugin:app|version", "http://www.example.test/", "main"},       // not https
      {"plugin:app|version", "https://www.example.test:8443/", "main"}, // not the default port
      {"plugin:app|version", "data:text/html,<p>x", "main"},
      {"plugin:app|version", "not a url", "main"},
      {"plugin:app|version", "https://www.example.test/", "Main"},     // labels are case-sensitive
      {"plugin:app|version", "app://localhost/", "other"},
      {"plugin:app|unlisted", "https://www.example.test/", "main"},    // a handler alone grants nothing
  };
  for (const Case& c : cases) {
    auto outcome = serve(request(c.command, "null", c.document), c.document, c.window);
    EXPECT_TRUE(outcome.calls.empty()) << c.command << " " << c.document;
    EXPECT_EQ(outcome.replies,
              std::vector<std::string>{R"({"error":"Command )" + c.command + R"( not allowed by ACL"})"})
        << c.document;
  }
}

TEST(BridgeDispatch, ADocumentOtherThanTheRecordedOneIsRefused) {
  // The engine ran a data: document while the records still show the
  // service page: the core script's document site gives it away.
  for (const char* from : {"data://", "https://evil.test", "", "https://www.example.test:8443"}) {
    const std::string body = R"({"key":")" + std::string(key) + R"(","cmd":"plugin:app|version","from":")" + from + "\"}";
    auto outcome = serve(body, "https://www.example.test/dashboard");
    EXPECT_TRUE(outcome.calls.empty()) << from;
    EXPECT_EQ(outcome.replies, std::vector<std::string>{R"({"error":"Command plugin:app|version not allowed by ACL"})"});
  }
  EXPECT_EQ(document_site(*url::parse("data:text/html,x")), "data://");
  EXPECT_EQ(document_site(*url::parse("app://localhost/index.html")), "app://localhost");
  EXPECT_EQ(document_site(*url::parse("https://www.example.test:443/x")), "https://www.example.test");
  EXPECT_EQ(document_site(*url::parse("http://[::1]:8080/")), "http://[::1]:8080");
}

TEST(BridgeDispatch, TheMessageCannotNameItsOwnOrigin) {
  // An unknown member is refused outright, so no "url" or "origin" in the
  // message can reach the check.
  const std::string body = R"({"key":")" + std::string(key) +
                           R"(","cmd":"plugin:app|version","origin":"app://localhost"})";
  auto outcome = serve(body, "https://evil.test/");
  EXPECT_TRUE(outcome.calls.empty());
  ASSERT_EQ(outcome.replies.size(), 1u);
  EXPECT_NE(outcome.replies[0].find("unknown member"), std::string::npos);
}

TEST(BridgeDispatch, UncheckedCommands) {
  // An application command is not looked up in the table; none is
  // registered, so the page hears that it is unknown.
  auto greet = serve(request("greet", R"({"name":"x"})"), "app://localhost/index.html");
  EXPECT_TRUE(greet.calls.empty());
  EXPECT_EQ(greet.replies, std::vector<std::string>{R"({"error":"unknown command greet"})"});
  // The channel-data fetch is exempt from the check, whatever the page.
  auto fetch = serve(request(channel_fetch_command, R"({"id":1})"), "https://evil.test/");
  EXPECT_EQ(fetch.calls.size(), 1u);
  // A granted command without a handler is an error, not a silence.
  auto unserved = serve(request("plugin:app|nothing", "null", "app://localhost/"), "app://localhost/");
  EXPECT_EQ(unserved.replies.size(), 1u);
}

TEST(BridgeDispatch, KeylessBodiesAreDroppedAndKeyedBadRequestsAnswered) {
  auto dropped = serve(R"({"key":"ffffffffffffffffffffffffffffffff","cmd":"plugin:app|version"})",
                       "https://www.example.test/");
  EXPECT_TRUE(dropped.calls.empty());
  EXPECT_TRUE(dropped.replies.empty());
  // Without the key even a body that is no request at all gets no answer.
  for (const std::string_view body : {std::string_view("{"), std::string_view("not json")}) {
    auto keyless = serve(body, "https://www.example.test/");
    EXPECT_TRUE(keyless.calls.empty()) << body;
    EXPECT_TRUE(keyless.replies.empty()) << body;
  }
  auto malformed = serve(R"({"key":")" + std::string(key) + R"(",)", "https://www.example.test/");
  ASSERT_EQ(malformed.replies.size(), 1u);
  EXPECT_NE(malformed.replies[0].find("\"error\""), std::string::npos);
}

TEST(BridgeDispatch, AReplyGoesOutOnce) {
  static const acl::Authority a = authority();
  CommandTable table;
  table["plugin:app|version"] = [](Invocation call) {
    call.reply(Json(1));
    call.reply(Json(2));
  };
  std::vector<std::string> replies;
  const CallSite site{.window_label = "main", .webview_label = "main", .document_url = "app://localhost/",
                      .webview_key = key};
  dispatch(a, table, site, request("plugin:app|version", "null", "app://localhost/"),
           [&](std::string r) { replies.push_back(r); });
  EXPECT_EQ(replies, std::vector<std::string>{R"({"ok":1})"});
}

TEST(BridgeDispatch, PluginNames) {
  EXPECT_EQ(plugin_of("plugin:opener|open_url"), "opener");
  EXPECT_EQ(plugin_of("plugin:deep-link|get_current"), "deep-link");
  EXPECT_EQ(plugin_of("plugin:broken"), "");
  EXPECT_EQ(plugin_of("greet"), "");
}

}  // namespace
}  // namespace shell::bridge
