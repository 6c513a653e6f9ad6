/*
 * Checks page-event listeners. Event targets are parsed from JSON, with null meaning any target.
 * The tests show which registered listeners an event reaches for each kind of target, and that
 * each web view may hold at most max_listeners_per_webview listeners. The scripts sent to a page
 * are checked to keep page data inside JSON, with line separators escaped and invalid UTF-8
 * replaced. An event makes one script per web view, grouped in the order of each web view's first
 * listener.
 */
#include "platform/shell/bridge/page_events.h"

#include <gtest/gtest.h>

#include "platform/shell/bridge/page_script.h"

namespace shell::bridge {
namespace {

// Dereferences the parse result without checking it, so this helper is only used with targets that
// are known to be valid.
EventTarget target(const char* json) { return *parse_event_target(Json::parse(json)); }

TEST(BridgePageEvents, TargetsParse) {
  EXPECT_EQ(target(R"({"kind":"Any"})").kind, EventTarget::Kind::any);
  EXPECT_EQ(target(R"({"kind":"WebviewWindow","label":"main"})").label, "main");
  EXPECT_EQ(parse_event_target(Json(nullptr))->kind, EventTarget::Kind::any);
  // Kind names are case-sensitive, "Window" needs a label, a missing kind is refused, and so is
  // any value that is not an object.
  for (const char* bad : {R"({"kind":"any"})", R"({"kind":"Window"})", R"({"label":"main"})", "[]", "3"}) {
    EXPECT_FALSE(parse_event_target(Json::parse(bad)).has_value()) << bad;
  }
}

TEST(BridgePageEvents, WhichListenersAnEventReaches) {
  PageEventListeners registry;
  const auto any = *add_page_listener(registry, "e", target(R"({"kind":"Any"})"), "main", 1);
  const auto window = *add_page_listener(registry, "e", target(R"({"kind":"Window","label":"main"})"), "main", 2);
  const auto any_label = *add_page_listener(registry, "e", target(R"({"kind":"AnyLabel","label":"main"})"), "main", 3);
  const auto app = *add_page_listener(registry, "e", target(R"({"kind":"App"})"), "main", 4);
  ASSERT_TRUE(add_page_listener(registry, "other", target(R"({"kind":"Any"})"), "main", 5).has_value());

  auto ids = [&](const EventTarget* to) {
    std::vector<std::uint32_t> reached;
    for (const auto& listener : reached_listeners(registry, "e", to)) reached.push_back(listener.event_id);
    return reached;
  };
  using V = std::vector<std::uint32_t>;
  // A null target is a plain emit, which reaches every listener of that event name in the order
  // they were added.
  EXPECT_EQ(ids(nullptr), (V{any, window, any_label, app}));  // emit: every listener of the name
  const EventTarget to_any = target(R"({"kind":"Any"})");
  EXPECT_EQ(ids(&to_any), (V{any, window, any_label, app}));
  const EventTarget to_main_window = target(R"({"kind":"Window","label":"main"})");
  // A Window target for "main" reaches the Window and AnyLabel listeners for "main", but not the
  // App listener.
  EXPECT_EQ(ids(&to_main_window), (V{any, window, any_label}));
  const EventTarget to_main_webview = target(R"({"kind":"Webview","label":"main"})");
  // A Webview target does not reach a listener that asked for Window "main", though AnyLabel
  // "main" matches it.
  EXPECT_EQ(ids(&to_main_webview), (V{any, any_label}));
  const EventTarget to_label = target(R"({"kind":"AnyLabel","label":"main"})");
  EXPECT_EQ(ids(&to_label), (V{any, window, any_label}));
  const EventTarget to_app = target(R"({"kind":"App"})");
  EXPECT_EQ(ids(&to_app), (V{any, app}));
  const EventTarget to_other = target(R"({"kind":"Window","label":"other"})");
  // A label that no listener names leaves only the Any listener reached.
  EXPECT_EQ(ids(&to_other), (V{any}));
  EXPECT_TRUE(reaches_application(to_app));
  EXPECT_FALSE(reaches_application(to_main_window));

  // Removal needs both the event id and the owning web view, so a wrong label leaves all four
  // listeners in place.
  remove_page_listener(registry, "e", window, "other");  // another web view's listener stays
  EXPECT_EQ(ids(nullptr).size(), 4u);
  remove_page_listener(registry, "e", window, "main");
  EXPECT_EQ(ids(nullptr), (V{any, any_label, app}));
  forget_webview_listeners(registry, "main");
  EXPECT_TRUE(registry.listeners.empty());
}

TEST(BridgePageEvents, ListenersPerWebviewAreBounded) {
  PageEventListeners registry;
  for (std::size_t i = 0; i < max_listeners_per_webview; ++i) {
    ASSERT_TRUE(add_page_listener(registry, "e", {}, "main", 1).has_value());
  }
  // The limit is counted per web view, so "other" can still add a listener after "main" is full.
  EXPECT_FALSE(add_page_listener(registry, "e", {}, "main", 1).has_value());
  EXPECT_TRUE(add_page_listener(registry, "e", {}, "other", 1).has_value());
}

TEST(BridgePageEvents, CallbackScriptsCarryJsonSafely) {
  PageListener listener{.event_id = 3, .event = "deep-link://new-url", .target = {}, .webview_label = "main",
                        .handler = 9};
  const std::string script = callback_script(9, event_message(listener, Json::array({"sorbenta://inbox/1"})));
  EXPECT_EQ(script,
            R"(window.__SHELL_IPC__.callback(9, {"event":"deep-link://new-url","id":3,"payload":["sorbenta://inbox/1"]});)");
  // Page data with quotes, a closing script tag and the line separators stays
  // inside the JSON string.
  const std::string tricky = callback_script(1, Json("\"); alert(1); (\" </script> \xE2\x80\xA8 \xE2\x80\xA9 \xff"));
  // U+2028 and U+2029 are written as escapes, and the lone 0xff byte becomes EF BF BD, which is
  // U+FFFD.
  EXPECT_EQ(tricky, R"(window.__SHELL_IPC__.callback(1, "\"); alert(1); (\" </script> \u2028 \u2029 )"
                    "\xEF\xBF\xBD"
                    R"(");)");
}

// An event's deliveries: one script per web view in the order of its first
// listener, whatever the number of listeners there.
TEST(BridgePageEvents, OneScriptPerWebviewWhateverItsListeners) {
  const auto listener = [](std::uint32_t id, const char* webview, std::uint32_t handler) {
    return PageListener{.event_id = id, .event = "chat", .target = {}, .webview_label = webview, .handler = handler};
  };
  const Json payload = Json{{"text", "\"); alert(1); // \xE2\x80\xA8"}};
  // "other" has three listeners and comes first, so its script is the batched event call, listing
  // [handler, event id] pairs in order.
  const std::vector<PageListener> reached{listener(1, "other", 10), listener(2, "main", 20), listener(3, "other", 30),
                                          listener(4, "other", 40)};
  const auto scripts = event_scripts(reached, payload);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0].webview_label, "other");
  EXPECT_EQ(scripts[0].script,
            R"(window.__SHELL_IPC__.event("chat", {"text":"\"); alert(1); // \u2028"}, [[10,1],[30,3],[40,4]]);)");
  // A lone listener gets the plain callback, as every callback does.
  EXPECT_EQ(scripts[1].webview_label, "main");
  EXPECT_EQ(scripts[1].script, callback_script(20, event_message(reached[1], payload)));
  EXPECT_TRUE(event_scripts({}, payload).empty());

  // The whole web view's limit of listeners still makes one script, holding
  // the payload once.
  const std::string big(100 * 1024, 'x');
  std::vector<PageListener> many;
  for (std::uint32_t i = 1; i <= max_listeners_per_webview; ++i) many.push_back(listener(i, "main", i));
  const auto one = event_scripts(many, Json(big));
  ASSERT_EQ(one.size(), 1u);
  // A payload copied for each listener would go far past this bound, which allows only 64 bytes
  // per listener beyond one copy of the payload.
  EXPECT_LT(one[0].script.size(), big.size() + 64 * max_listeners_per_webview);
  // The last pair is the final listener, whose handler and id both equal the limit.
  EXPECT_TRUE(one[0].script.ends_with(",[4096,4096]]);"));
}

}  // namespace
}  // namespace shell::bridge
