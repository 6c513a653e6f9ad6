// The window and webview plug-ins' page commands on the recording port:
// queries of the caller's window and of a window named by label, the
// desktop's monitors, pointer and theme, toggling maximised, the developer
// tools of a build without them, and window events reaching page listeners.

#include <gtest/gtest.h>

#include "platform/acl/authority.h"
#include "platform/acl/remote_origin.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/test_port/driver.h"
#include "platform/shell/tests/page_calls.h"

namespace {

using nlohmann::json;
using page_calls::call;
using page_calls::error;
using page_calls::ok;
using shell::test_port::window_record;

// Every window of app_with_windows loads this page.
constexpr std::string_view page = page_calls::dashboard;

// Window commands the page may call, each prefixed with "plugin:window|" below. The only command
// here that changes state is internal_toggle_maximize.
constexpr const char* granted[] = {
    "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
    "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor", "theme",
    "title"};

// Builds a permission authority that grants each listed command to pages matching the
// remote-origin pattern. The expected errors in the tests therefore come from the commands
// themselves, not from a refusal.
shell::AppContext context() {
  shell::AppContext context;
  context.config.identifier = "org.example.windows";
  acl::PermissionTable table;
  auto remote = acl::compile_remote_origin("https://www.example.test/*");
  const acl::CommandGrant web{*remote, {*glob::compile("*")}, {}, std::nullopt};
  for (const char* name : granted) table.allowed_commands[std::string("plugin:window|") + name] = {web};
  // internal_toggle_devtools is granted, so its later error shows the build lacks the tools rather
  // than that the call was refused.
  for (const char* name : {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"})
    table.allowed_commands[std::string("plugin:webview|") + name] = {web};
  // Needed for WindowEventsReachTheListenersOfThatWindow.
  table.allowed_commands["plugin:event|listen"] = {web};
  context.permissions = std::make_shared<const acl::Authority>(acl::make_authority({}, std::move(table)));
  return context;
}

// The setup hook builds "main" and then "other", each 1280 by 820 logical pixels. The first
// failure is returned, which leaves built.setup false.
shell::test_port::BuiltApp app_with_windows() {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
    for (const char* label : {"main", "other"}) {
      auto window = shell::window_builder(label, *url::parse(std::string(page)));
      window.title = std::string("Title of ") + label;
      window.inner_width = 1280;
      window.inner_height = 820;
      auto built = shell::build_window(app, std::move(window));
      if (!built) return std::unexpected(built.error());
    }
    return {};
  });
  return shell::test_port::build_app(std::move(builder), context());
}

class WindowCommands : public testing::Test {
 protected:
  // Stops each test if the setup hook failed, since every test needs both windows.
  void SetUp() override { ASSERT_TRUE(built.setup); }
  // built must be declared before app: app is a reference into it, and members are initialised in
  // declaration order.
  shell::test_port::BuiltApp built = app_with_windows();
  const shell::AppHandle& app = built.app;
};

TEST_F(WindowCommands, QueriesAnswerForTheCallersWindowInPhysicalPixels) {
  // window_record gives read-only access. The cast lets the test change what the recording port
  // reports for the window.
  auto& main = const_cast<shell::test_port::WindowRecord&>(*window_record(app, "main"));
  // Sizes are reported in physical pixels. At scale 2, the 1280 by 820 window answers 2560 by
  // 1640, as the cases below expect.
  main.scale_factor = 2.0;
  main.x = 10;
  main.y = -20;
  main.always_on_top = true;
  struct Case {
    const char* command;
    json expected;
  };
  for (const Case& c : {
           Case{"title", "Title of main"},
           Case{"scale_factor", 2.0},
           Case{"inner_size", {{"width", 2560}, {"height", 1640}}},
           Case{"outer_size", {{"width", 2560}, {"height", 1640}}},
           Case{"inner_position", {{"x", 10}, {"y", -20}}},
           Case{"outer_position", {{"x", 10}, {"y", -20}}},
           Case{"is_visible", true},
           Case{"is_focused", false},  // "other" was built after it and took the focus
           Case{"is_minimized", false},
           Case{"is_maximized", false},
           Case{"is_fullscreen", false},
           Case{"is_decorated", true},
           Case{"is_resizable", true},
           Case{"is_maximizable", true},
           Case{"is_minimizable", true},
           Case{"is_closable", true},
           Case{"is_enabled", true},
           Case{"is_always_on_top", true},
           Case{"theme", "light"},
       }) {
    // With no label, the command answers for the calling page's window, which is main. Streaming
    // the command name tells which case failed.
    EXPECT_EQ(call(app, std::string("plugin:window|") + c.command), ok(c.expected)) << c.command;
  }
  // Labels come back in the order the windows were built.
  EXPECT_EQ(call(app, "plugin:window|get_all_windows"), ok({"main", "other"}));
}

TEST_F(WindowCommands, ALabelNamesAnotherWindowAndMustNameOne) {
  EXPECT_EQ(call(app, "plugin:window|title", {{"label", "other"}}), ok("Title of other"));
  EXPECT_EQ(call(app, "plugin:window|is_focused", {{"label", "other"}}), ok(true));
  // A null label, or null arguments on the next line, falls back to the caller's window.
  EXPECT_EQ(call(app, "plugin:window|title", {{"label", nullptr}}), ok("Title of main"));
  EXPECT_EQ(call(app, "plugin:window|title", json(nullptr)), ok("Title of main"));
  for (const char* command : {"title", "inner_size", "theme", "current_monitor", "internal_toggle_maximize"}) {
    // Labels are matched exactly, so "Main" names no window.
    EXPECT_EQ(call(app, std::string("plugin:window|") + command, {{"label", "Main"}}),
              error("no window labelled \"Main\""))
        << command;
    EXPECT_EQ(call(app, std::string("plugin:window|") + command, {{"label", 7}}),
              error("argument \"label\" must be a string"))
        << command;
  }
  // A window that is gone is no window.
  ASSERT_TRUE(shell::test_port::request_close(app, "other"));
  // After the close, the label no longer resolves and the window drops out of the list.
  EXPECT_EQ(call(app, "plugin:window|title", {{"label", "other"}}), error("no window labelled \"other\""));
  EXPECT_EQ(call(app, "plugin:window|get_all_windows"), ok({"main"}));
}

TEST_F(WindowCommands, StateFollowsTheWindowThroughHideShowAndMinimise) {
  // Focus is moved to main first, because "other" took it when it was built.
  ASSERT_TRUE(shell::set_focus(*shell::find_window(app, "main")));
  const auto state = [&] {
    return std::tuple{call(app, "plugin:window|is_visible"), call(app, "plugin:window|is_focused"),
                      call(app, "plugin:window|is_minimized")};
  };
  EXPECT_EQ(state(), std::tuple(ok(true), ok(true), ok(false)));
  ASSERT_TRUE(shell::hide(*shell::find_window(app, "main")));
  // Hiding clears both visibility and focus.
  EXPECT_EQ(state(), std::tuple(ok(false), ok(false), ok(false)));
  // Focusing the hidden window shows it again, as the later visible result shows. Minimising then
  // takes the focus away.
  ASSERT_TRUE(shell::set_focus(*shell::find_window(app, "main")));
  ASSERT_TRUE(shell::minimize(*shell::find_window(app, "main")));
  EXPECT_EQ(state(), std::tuple(ok(true), ok(false), ok(true)));
}

TEST_F(WindowCommands, MonitorsPointerAndTheme) {
  // The recording desktop already holds one monitor, the "Recording" monitor in first. This adds a
  // second one to its right, starting at x 1920.
  shell::DesktopFacts& desktop = shell::test_port::desktop(app);
  desktop.monitors.push_back({.name = "\xff not text",
                              .position = {1920, 0},
                              .size = {2560, 1440},
                              .work_area_position = {1920, 0},
                              .work_area_size = {2560, 1400},
                              .scale_factor = 2.0});
  desktop.cursor = {2000, 5};
  // Keys come back in camelCase: scaleFactor, workArea.
  const json first = {{"name", "Recording"},
                      {"position", {{"x", 0}, {"y", 0}}},
                      {"size", {{"width", 1920}, {"height", 1080}}},
                      {"scaleFactor", 1.0},
                      {"workArea", {{"position", {{"x", 0}, {"y", 32}}}, {"size", {{"width", 1920}, {"height", 1048}}}}}};
  const json second = {{"name", nullptr},  // a name that is not UTF-8 is none
                       {"position", {{"x", 1920}, {"y", 0}}},
                       {"size", {{"width", 2560}, {"height", 1440}}},
                       {"scaleFactor", 2.0},
                       {"workArea", {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 2560}, {"height", 1400}}}}}};
  // Monitors are listed in the desktop's order.
  EXPECT_EQ(call(app, "plugin:window|available_monitors"), ok({first, second}));
  EXPECT_EQ(call(app, "plugin:window|primary_monitor"), ok(first));
  EXPECT_EQ(call(app, "plugin:window|current_monitor"), ok(first));
  EXPECT_EQ(call(app, "plugin:window|cursor_position"), ok({{"x", 2000}, {"y", 5}}));

  struct Point {
    json args;
    json expected;
  };
  // Each monitor's right and bottom edges belong to no point inside it. x 1920.5 falls on the
  // second monitor, which starts at 1920, and fractional coordinates are taken. y 1440 lies below
  // the first monitor's 1080 rows, and x 0 is left of the second, so that point has no monitor.
  for (const Point& p : {Point{{{"x", 100}, {"y", 100}}, ok(first)}, Point{{{"x", 1920.5}, {"y", 0}}, ok(second)},
                         Point{{{"x", -1}, {"y", 0}}, ok(nullptr)}, Point{{{"x", 0}, {"y", 1440}}, ok(nullptr)},
                         Point{{{"x", 0}}, error("argument \"y\" must be a finite number")},
                         Point{{{"x", "0"}, {"y", 0}}, error("argument \"x\" must be a finite number")},
                         Point{json::array(), error("missing argument \"x\"")}}) {
    EXPECT_EQ(call(app, "plugin:window|monitor_from_point", p.args), p.expected) << p.args.dump();
  }

  // The window moved onto the second monitor; then off every monitor.
  auto& main = const_cast<shell::test_port::WindowRecord&>(*window_record(app, "main"));
  // x 2000 lies within the second monitor's span, 1920 to 4480.
  main.x = 2000;
  EXPECT_EQ(call(app, "plugin:window|current_monitor"), ok(second));
  // x -5000 lies left of every monitor, so there is no current monitor.
  main.x = -5000;
  EXPECT_EQ(call(app, "plugin:window|current_monitor"), ok(nullptr));

  // With no primary index, primary_monitor answers null even though monitors remain.
  desktop.primary.reset();
  desktop.theme = shell::Theme::dark;
  EXPECT_EQ(call(app, "plugin:window|primary_monitor"), ok(nullptr));
  EXPECT_EQ(call(app, "plugin:window|theme"), ok("dark"));
  desktop.monitors.clear();
  // With no monitors, the answer is an empty array, not null.
  EXPECT_EQ(call(app, "plugin:window|available_monitors"), ok(json::array()));
}

TEST_F(WindowCommands, ToggleMaximizeMaximisesAndRestoresAResizableWindow) {
  const auto maximized = [&] { return call(app, "plugin:window|is_maximized"); };
  // The toggle answers null and flips the maximised state.
  EXPECT_EQ(call(app, "plugin:window|internal_toggle_maximize"), ok(nullptr));
  EXPECT_EQ(maximized(), ok(true));
  EXPECT_EQ(call(app, "plugin:window|internal_toggle_maximize"), ok(nullptr));
  EXPECT_EQ(maximized(), ok(false));
  // Once the window is not resizable, the toggle leaves it unmaximised. is_maximizable then
  // answers false, although the record's maximizable flag was never changed.
  const_cast<shell::test_port::WindowRecord&>(*window_record(app, "main")).resizable = false;
  EXPECT_EQ(call(app, "plugin:window|internal_toggle_maximize"), ok(nullptr));
  EXPECT_EQ(maximized(), ok(false));
  EXPECT_EQ(call(app, "plugin:window|is_maximizable"), ok(false));
}

TEST_F(WindowCommands, WebViewsFillTheirWindowsAndHaveNoDeveloperToolsHere) {
  // Each window has one web view that carries the window's label.
  EXPECT_EQ(call(app, "plugin:webview|get_all_webviews"),
            ok({{{"label", "main"}, {"windowLabel", "main"}}, {{"label", "other"}, {"windowLabel", "other"}}}));
  EXPECT_EQ(call(app, "plugin:webview|webview_position"), ok({{"x", 0}, {"y", 0}}));
  // At scale 1, the web view fills the 1280 by 820 content area exactly.
  EXPECT_EQ(call(app, "plugin:webview|webview_size", {{"label", "other"}}), ok({{"width", 1280}, {"height", 820}}));
  EXPECT_EQ(call(app, "plugin:webview|webview_size", {{"label", "nothing"}}), error("no web view labelled \"nothing\""));
  // This build is made without the developer tools: nothing reaches the port.
  shell::test_port::clear_journal(app);
  EXPECT_EQ(call(app, "plugin:webview|internal_toggle_devtools"),
            error("the developer tools are not part of this build"));
  EXPECT_TRUE(shell::test_port::journal(app).empty());
  EXPECT_FALSE(window_record(app, "main")->devtools_open);
}

TEST_F(WindowCommands, WindowEventsReachTheListenersOfThatWindow) {
  // Registers a listener on a single window's target, with a numeric handler id.
  const auto listen = [&](std::string_view event, std::string_view label, int handler) {
    return call(app, "plugin:event|listen",
                {{"event", event}, {"target", {{"kind", "Window"}, {"label", label}}}, {"handler", handler}});
  };
  for (const char* event : {"window://resized", "window://moved", "window://focus", "window://blur",
                            "window://scale-change", "window://theme-changed", "window://close-requested"}) {
    // Only the presence of the "ok" key is checked, not its value.
    ASSERT_TRUE(listen(event, "main", 1).contains("ok"));
  }
  ASSERT_TRUE(listen("window://resized", "other", 2).contains("ok"));
  // The window's web view hears its window's events, and a listener that
  // several targets reach hears each event once.
  ASSERT_TRUE(call(app, "plugin:event|listen",
                   {{"event", "window://resized"}, {"target", {{"kind", "WebviewWindow"}, {"label", "main"}}},
                    {"handler", 3}})
                  .contains("ok"));
  ASSERT_TRUE(call(app, "plugin:event|listen",
                   {{"event", "window://resized"}, {"target", {{"kind", "Any"}}}, {"handler", 4}})
                  .contains("ok"));
  const auto& scripts = window_record(app, "main")->scripts;
  // Reads the message of the last delivery recorded in main's scripts, or null if none was
  // recorded.
  const auto last_message = [&]() -> json {
    const auto heard = page_calls::deliveries(scripts);
    return heard.empty() ? json(nullptr) : heard.back().message;
  };
  // Collects the handler ids of the deliveries in the scripts from index from onward, so a check
  // sees only what one event produced.
  const auto handlers_since = [&](std::size_t from) {
    std::vector<std::uint32_t> handlers;
    for (const auto& delivery : page_calls::deliveries(scripts, from)) handlers.push_back(delivery.handler);
    return handlers;
  };
  auto main = *shell::find_window(app, "main");

  const std::size_t main_before = scripts.size();
  ASSERT_TRUE(shell::set_size(main, 1300, 900));
  // Handler 4 targets any window and handler 3 targets main's web view, yet each is delivered
  // once, after handler 1.
  EXPECT_EQ(handlers_since(main_before), (std::vector<std::uint32_t>{1, 4, 3})) << "once each";
  EXPECT_EQ(scripts.size(), main_before + 1) << "one script for the web view's listeners";
  EXPECT_EQ(last_message()["event"], "window://resized");
  // The payload is the new physical size; at scale 1 it equals the 1300 by 900 that was set.
  EXPECT_EQ(last_message()["payload"], json({{"width", 1300}, {"height", 900}}));
  // The page in main listens to other's resizes too (handler 2), and hears
  // them alone with the listener of every target.
  const std::size_t other_before = scripts.size();
  ASSERT_TRUE(shell::set_size(*shell::find_window(app, "other"), 1000, 700));
  // Handlers 1 and 3 are tied to main, so a resize of "other" reaches only handlers 2 and 4.
  EXPECT_EQ(handlers_since(other_before), (std::vector<std::uint32_t>{2, 4}));

  // The record is changed before the events fire, because each payload reads the window's or
  // desktop's state at delivery time.
  auto& record = const_cast<shell::test_port::WindowRecord&>(*window_record(app, "main"));
  record.x = 40;
  record.y = 50;
  record.scale_factor = 2.0;
  shell::test_port::desktop(app).theme = shell::Theme::dark;
  struct Case {
    shell::WindowEvent::Kind kind;
    const char* event;
    json payload;
  };
  for (const Case& c : {Case{shell::WindowEvent::Kind::moved, "window://moved", {{"x", 40}, {"y", 50}}},
                        Case{shell::WindowEvent::Kind::focused, "window://focus", nullptr},
                        Case{shell::WindowEvent::Kind::unfocused, "window://blur", nullptr},
                        Case{shell::WindowEvent::Kind::scale_changed, "window://scale-change",
                             {{"scaleFactor", 2.0}, {"size", {{"width", 2600}, {"height", 1800}}}}},
                        Case{shell::WindowEvent::Kind::theme_changed, "window://theme-changed", "dark"}}) {
    // window_event raises the event on main without changing any state itself.
    shell::test_port::window_event(app, "main", c.kind);
    EXPECT_EQ(last_message()["event"], c.event);
    EXPECT_EQ(last_message()["payload"], c.payload) << c.event;
  }
  // A close request reaches the page; nothing prevents it here, so the
  // window goes, and with it its page's listeners.
  EXPECT_TRUE(shell::test_port::request_close(app, "main"));
  // The close-requested message is delivered before the window is destroyed.
  EXPECT_EQ(last_message()["event"], "window://close-requested");
}

}  // namespace
