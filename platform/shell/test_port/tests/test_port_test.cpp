// The shell on the recording port behaves as the shell API says: facilities
// in order, setup once, close prevention, the deep-link facility's rules.

#include "platform/shell/test_port/driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace shell {
namespace {

using test_port::journal;

// The plugin entry is the JSON {"desktop": {"schemes": [scheme]}}, stored under the name
// "deep-link".
AppContext context_with_scheme(std::string scheme) {
  AppContext context;
  context.config.plugins.emplace("deep-link", nlohmann::json{{"desktop", {{"schemes", {scheme}}}}});
  return context;
}

// A failed parse fails the test through EXPECT but returns an empty Url, so the test goes on and
// reports its other checks.
url::Url parsed(std::string_view text) {
  auto result = url::parse(text);
  EXPECT_TRUE(result) << text;
  return result ? *result : url::Url{};
}

// The journal order shows the builder's facilities first, then the setup hook, then the facility
// that setup adds. Autostart reads as disabled until enabled, because the fresh recorder holds no
// entry.
TEST(TestPort, InitialisesFacilitiesInOrderThenSetupOnce) {
  AppBuilder builder = app_builder_default();
  append_facility(builder, notification_facility());
  append_facility(builder, opener_facility(true));
  int setups = 0;
  set_setup_hook(builder, [&](AppHandle app) -> Result<> {
    ++setups;
    EXPECT_TRUE(has_facility(app, "opener"));
    return add_facility(app, autostart_facility({}));
  });
  auto built = test_port::build_app(std::move(builder), AppContext{});
  ASSERT_TRUE(built.facilities && built.setup);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(journal(built.app),
            (std::vector<std::string>{"facility notification", "facility opener", "setup", "facility autostart"}));
  EXPECT_EQ(test_port::opener_intercepts_links(built.app), true);
  EXPECT_EQ(autostart_is_enabled(built.app), false);
  ASSERT_TRUE(autostart_enable(built.app));
  EXPECT_EQ(autostart_is_enabled(built.app), true);
}

// The failing first facility also keeps the second one from being added, so "opener" is absent and
// setup never runs.
TEST(TestPort, AFailingFacilityStopsTheBuildBeforeSetup) {
  AppBuilder builder = app_builder_default();
  append_facility(builder, notification_facility());
  append_facility(builder, opener_facility(true));
  bool setup_ran = false;
  set_setup_hook(builder, [&](AppHandle) -> Result<> {
    setup_ran = true;
    return {};
  });
  auto built = test_port::build_app(std::move(builder), AppContext{}, {.facilities = {"notification"}});
  EXPECT_FALSE(built.facilities);
  EXPECT_FALSE(setup_ran);
  EXPECT_FALSE(has_facility(built.app, "opener"));
}

TEST(TestPort, WindowRecordsFollowOperationsAndCloseCanBePrevented) {
  auto built = test_port::build_app(app_builder_default(), AppContext{});
  const AppHandle app = built.app;
  WindowBuilder builder = window_builder("main", parsed("https://example.org/start"));
  builder.title = "T";
  builder.navigation_filter = [](const url::Url& target) { return url::host(target) == "example.org"; };
  auto window = build_window(app, builder);
  ASSERT_TRUE(window);
  // A second window with the same label is refused.
  EXPECT_FALSE(build_window(app, builder));  // the label is taken
  const test_port::WindowRecord* record = test_port::window_record(app, "main");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->visible);
  EXPECT_EQ(record->url, "https://example.org/start");
  // The load made when the window is built also goes through the filter, so the navigation list
  // already holds one entry.
  ASSERT_EQ(record->navigations.size(), 1u);  // the first load went to the filter
  EXPECT_FALSE(test_port::navigate(app, "main", parsed("https://other.example/")));
  EXPECT_EQ(record->url, "https://example.org/start");

  // The handle is captured by value, so the handler can hide the window while it prevents the
  // close.
  on_window_event(*window, [w = *window](const WindowEvent& event) {
    if (event.kind != WindowEvent::Kind::close_requested) return;
    prevent_close(event.close);
    (void)hide(w);
  });
  // Minimised first, to check that preventing the close keeps the minimised state while the
  // handler's hide clears visibility.
  test_port::minimise(app, "main");
  EXPECT_FALSE(test_port::request_close(app, "main"));
  EXPECT_FALSE(record->visible);
  EXPECT_TRUE(record->minimised);

  // With operations set to fail, show() returns an error and the record stays hidden. eval() is
  // set to fail only by its own flag.
  test_port::failures(app).window_operations = true;
  EXPECT_FALSE(show(*window));
  EXPECT_FALSE(record->visible);
  test_port::failures(app).window_operations = false;
  EXPECT_TRUE(eval(*window, "1"));
  EXPECT_EQ(record->scripts, std::vector<std::string>{"1"});

  auto other = build_window(app, window_builder("other", parsed("about:blank")));
  ASSERT_TRUE(other);
  EXPECT_TRUE(test_port::request_close(app, "other"));  // no handler prevents it
  EXPECT_FALSE(find_window(app, "other"));
}

TEST(TestPort, DeepLinkFacilityTakesALoneSchemeLinkAtStartAndFromSecondLaunches) {
  AppBuilder builder = app_builder_default();
  // The scheme is given in capitals on the command line; the current link shows it in lower case.
  builder.arguments = {"/bin/sorbenta", "SORBENTA://inbox/1"};
  std::vector<std::string> launches;
  append_facility(builder, single_instance_facility([&](const AppHandle& app, std::vector<std::string> arguments,
                                                         std::string directory) {
    launches.push_back(directory);
    deep_link_handle_arguments(app, arguments);
  }));
  append_facility(builder, deep_link_facility());
  auto built = test_port::build_app(std::move(builder), context_with_scheme("sorbenta"));
  const AppHandle app = built.app;

  auto current = deep_link_current(app);
  ASSERT_TRUE(current && *current);
  ASSERT_EQ((*current)->size(), 1u);
  EXPECT_EQ(url::href((*current)->front()), "sorbenta://inbox/1");
  ASSERT_TRUE(deep_link_register_all(app));
  EXPECT_EQ(test_port::registered_schemes(app), std::vector<std::string>{"sorbenta"});

  std::vector<std::string> payloads;
  listen(app, deep_link_event, [&](const Event& event) { payloads.push_back(event.payload); });
  // Only exactly the program path and one URL of the scheme count.
  ASSERT_TRUE(test_port::second_launch(app, {"/bin/sorbenta", "sorbenta://inbox/2", "x"}, "/a"));
  ASSERT_TRUE(test_port::second_launch(app, {"/bin/sorbenta", "https://www.sorbenta.com/"}, "/b"));
  ASSERT_TRUE(test_port::second_launch(app, {"/bin/sorbenta", "sorbenta://inbox/\"3\""}, "/c"));
  EXPECT_EQ(launches, (std::vector<std::string>{"/a", "/b", "/c"}));
  // The quotes in the third link come back percent-encoded, both in the event payload and in the
  // current links.
  EXPECT_EQ(payloads, std::vector<std::string>{R"(["sorbenta://inbox/%223%22"])"});
  current = deep_link_current(app);
  EXPECT_EQ(url::href((*current)->front()), "sorbenta://inbox/%223%22");

  // The flag is read at call time, so changing it after the build takes effect at once.
  test_port::failures(app).scheme_registration = true;
  EXPECT_FALSE(deep_link_register_all(app));
}

TEST(TestPort, TrayRecordsAndMenuClicksAndExit) {
  auto built = test_port::build_app(app_builder_default(), AppContext{});
  const AppHandle app = built.app;
  TrayBuilder tray = tray_builder("main");
  std::vector<std::string> clicks;
  // The listener ends the application from inside the menu event; the recorded exit request shows
  // that the code 0 arrived.
  tray.on_menu_event = [&](const AppHandle& handle, const MenuEvent& event) {
    clicks.push_back(event.id);
    exit_app(handle, 0);
  };
  auto item = menu_item(app, "quit", "Quit", true, std::nullopt);
  ASSERT_TRUE(item);
  tray.menu = *menu_with_items(app, {*item});
  ASSERT_TRUE(tray_build(app, std::move(tray)));
  ASSERT_EQ(test_port::trays(app).size(), 1u);
  EXPECT_EQ(test_port::trays(app)[0].spec.menu.entries[0].text, "Quit");
  test_port::activate_tray_entry(app, 0, 0);
  EXPECT_EQ(clicks, std::vector<std::string>{"quit"});
  EXPECT_EQ(test_port::exit_request(app), 0);
}

TEST(TestPortDeath, APortThatCannotBeLoadedEndsTheStartWith101) {
  // A copy of the recording backend whose port loader always fails, so only that step differs.
  auto broken = std::make_shared<Backend>(*test_port::backend());
  broken->load_port = []() -> Result<Port> { return fail("no such library"); };
  AppBuilder builder = app_builder_default();
  builder.backend = broken;
  // Both the early load and a full build end the process with code 101 and the loader's message.
  EXPECT_EXIT(load_port_early(builder), testing::ExitedWithCode(101), "can't load the desktop port: no such library");
  EXPECT_EXIT(test_port::build_app(std::move(builder), AppContext{}), testing::ExitedWithCode(101),
              "can't load the desktop port: no such library");
}

}  // namespace
}  // namespace shell
