// The headless backend behaves as the shell API says: facilities in order,
// setup once, close prevention, the deep-link facility's rules.

#include "platform/shell/headless/driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace shell {
namespace {

using headless::journal;

// Puts one scheme at "deep-link" / "desktop" / "schemes" in the plug-in settings, the path the
// deep-link facility reads.
AppContext context_with_scheme(std::string scheme) {
  AppContext context;
  context.config.plugins.emplace("deep-link", nlohmann::json{{"desktop", {{"schemes", {scheme}}}}});
  return context;
}

// A parse failure marks the test failed but lets it continue with a default Url.
url::Url parsed(std::string_view text) {
  auto result = url::parse(text);
  EXPECT_TRUE(result) << text;
  return result ? *result : url::Url{};
}

TEST(Headless, InitialisesFacilitiesInOrderThenSetupOnce) {
  AppBuilder builder = app_builder_default();
  append_facility(builder, notification_facility());
  append_facility(builder, opener_facility(true));
  int setups = 0;
  set_setup_hook(builder, [&](AppHandle app) -> Result<> {
    ++setups;
    // Setup runs after the builder's facilities, so the opener is already registered here.
    EXPECT_TRUE(has_facility(app, "opener"));
    return add_facility(app, autostart_facility({}));
  });
  auto built = headless::build_app(std::move(builder), AppContext{});
  ASSERT_TRUE(built.facilities && built.setup);
  EXPECT_EQ(setups, 1);
  // The "facility autostart" line comes after "setup": a facility added from setup is initialised
  // only then.
  EXPECT_EQ(journal(built.app),
            (std::vector<std::string>{"facility notification", "facility opener", "setup", "facility autostart"}));
  EXPECT_EQ(headless::opener_intercepts_links(built.app), true);
  // The autostart state starts disabled, and enabling it shows through the query straight away.
  EXPECT_EQ(autostart_is_enabled(built.app), false);
  ASSERT_TRUE(autostart_enable(built.app));
  EXPECT_EQ(autostart_is_enabled(built.app), true);
}

TEST(Headless, AFailingFacilityStopsTheBuildBeforeSetup) {
  AppBuilder builder = app_builder_default();
  append_facility(builder, notification_facility());
  append_facility(builder, opener_facility(true));
  bool setup_ran = false;
  set_setup_hook(builder, [&](AppHandle) -> Result<> {
    setup_ran = true;
    return {};
  });
  // Listing "notification" as failing stops the build at the first facility, so the opener, second
  // in order, never registers and setup never runs.
  auto built = headless::build_app(std::move(builder), AppContext{}, {.facilities = {"notification"}});
  EXPECT_FALSE(built.facilities);
  EXPECT_FALSE(setup_ran);
  EXPECT_FALSE(has_facility(built.app, "opener"));
}

TEST(Headless, WindowRecordsFollowOperationsAndCloseCanBePrevented) {
  auto built = headless::build_app(app_builder_default(), AppContext{});
  const AppHandle app = built.app;
  WindowBuilder builder = window_builder("main", parsed("https://example.org/start"));
  builder.title = "T";
  builder.navigation_filter = [](const url::Url& target) { return url::host(target) == "example.org"; };
  auto window = build_window(app, builder);
  ASSERT_TRUE(window);
  // A second window with a taken label is refused rather than replacing the first.
  EXPECT_FALSE(build_window(app, builder));  // the label is taken
  const headless::WindowRecord* record = headless::window_record(app, "main");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->visible);
  EXPECT_EQ(record->url, "https://example.org/start");
  // Building the window already sent its first load through the filter, giving one navigation
  // entry.
  ASSERT_EQ(record->navigations.size(), 1u);  // the first load went to the filter
  EXPECT_FALSE(headless::navigate(app, "main", parsed("https://other.example/")));
  EXPECT_EQ(record->url, "https://example.org/start");

  // The handler prevents the close and hides the window. So request_close returns false, and the
  // record shows the window hidden and still minimised from the earlier call.
  on_window_event(*window, [w = *window](const WindowEvent& event) {
    if (event.kind != WindowEvent::Kind::close_requested) return;
    prevent_close(event.close);
    (void)hide(w);
  });
  headless::minimise(app, "main");
  EXPECT_FALSE(headless::request_close(app, "main"));
  EXPECT_FALSE(record->visible);
  EXPECT_TRUE(record->minimised);

  // With window operations set to fail, show fails and visibility stays false; the flag is cleared
  // again so eval succeeds.
  headless::failures(app).window_operations = true;
  EXPECT_FALSE(show(*window));
  EXPECT_FALSE(record->visible);
  headless::failures(app).window_operations = false;
  EXPECT_TRUE(eval(*window, "1"));
  EXPECT_EQ(record->scripts, std::vector<std::string>{"1"});

  auto other = build_window(app, window_builder("other", parsed("about:blank")));
  ASSERT_TRUE(other);
  // Without a preventing handler the close goes through and the window is no longer found.
  EXPECT_TRUE(headless::request_close(app, "other"));  // no handler prevents it
  EXPECT_FALSE(find_window(app, "other"));
}

TEST(Headless, DeepLinkFacilityTakesALoneSchemeLinkAtStartAndFromSecondLaunches) {
  headless::set_process_arguments({"/bin/sorbenta", "SORBENTA://inbox/1"});
  AppBuilder builder = app_builder_default();
  std::vector<std::string> launches;
  append_facility(builder, single_instance_facility([&](const AppHandle& app, std::vector<std::string> arguments,
                                                         std::string directory) {
    launches.push_back(directory);
    deep_link_handle_arguments(app, arguments);
  }));
  append_facility(builder, deep_link_facility());
  auto built = headless::build_app(std::move(builder), context_with_scheme("sorbenta"));
  const AppHandle app = built.app;
  // Cleared so later tests do not inherit these arguments.
  headless::set_process_arguments({});

  auto current = deep_link_current(app);
  ASSERT_TRUE(current && *current);
  ASSERT_EQ((*current)->size(), 1u);
  EXPECT_EQ(url::href((*current)->front()), "sorbenta://inbox/1");
  ASSERT_TRUE(deep_link_register_all(app));
  EXPECT_EQ(headless::registered_schemes(app), std::vector<std::string>{"sorbenta"});

  std::vector<std::string> payloads;
  listen(app, deep_link_event, [&](const Event& event) { payloads.push_back(event.payload); });
  // Only exactly the program path and one URL of the scheme count.
  ASSERT_TRUE(headless::second_launch(app, {"/bin/sorbenta", "sorbenta://inbox/2", "x"}, "/a"));
  ASSERT_TRUE(headless::second_launch(app, {"/bin/sorbenta", "https://www.sorbenta.com/"}, "/b"));
  ASSERT_TRUE(headless::second_launch(app, {"/bin/sorbenta", "sorbenta://inbox/\"3\""}, "/c"));
  EXPECT_EQ(launches, (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(payloads, std::vector<std::string>{R"(["sorbenta://inbox/%223%22"])"});
  // The forwarded link has also become the current deep link.
  current = deep_link_current(app);
  EXPECT_EQ(url::href((*current)->front()), "sorbenta://inbox/%223%22");

  // An injected registration failure makes a later registration fail even though the facility is
  // present.
  headless::failures(app).scheme_registration = true;
  EXPECT_FALSE(deep_link_register_all(app));
}

TEST(Headless, TrayRecordsAndMenuClicksAndExit) {
  auto built = headless::build_app(app_builder_default(), AppContext{});
  const AppHandle app = built.app;
  TrayBuilder tray = tray_builder("main");
  std::vector<std::string> clicks;
  tray.on_menu_event = [&](const AppHandle& handle, const MenuEvent& event) {
    clicks.push_back(event.id);
    // The menu callback asks to exit; in memory this only records the code, which exit_request
    // reads back.
    exit_app(handle, 0);
  };
  auto item = menu_item(app, "quit", "Quit", true, std::nullopt);
  ASSERT_TRUE(item);
  tray.menu = *menu_with_items(app, {*item});
  ASSERT_TRUE(tray_build(app, std::move(tray)));
  ASSERT_EQ(headless::trays(app).size(), 1u);
  EXPECT_EQ(headless::trays(app)[0].menu->items[0].id, "quit");
  // The click is dispatched by item id to the tray's menu callback.
  headless::click_menu_item(app, "quit");
  EXPECT_EQ(clicks, std::vector<std::string>{"quit"});
  EXPECT_EQ(headless::exit_request(app), 0);
}

}  // namespace
}  // namespace shell
