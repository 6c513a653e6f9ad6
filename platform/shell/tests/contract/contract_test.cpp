// The contract of the port, seen through the shell's shared part: what the
// application gets from the shell is the same on the desktop port and on the
// recording port. Each test runs on a fresh application of the port under
// test; waits run the port's own loop until a condition holds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "platform/shell/app/state.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/startup/launch.h"
#include "platform/shell/tests/contract/contract.h"

namespace {

using contract::run_until;

// Turns one of the suite's own URL literals into a url::Url, taking the parse result as present.
url::Url parsed(std::string_view text) { return *url::parse(text); }

bool offered(const contract::PageLog& log, std::string_view url) {
  return std::find(log.offered.begin(), log.offered.end(), url) != log.offered.end();
}

// Each test gets a fresh backend from the port under test, an application started on it, and one
// PageLog that every window opened through open() writes into.
class Contract : public testing::Test {
 protected:
  void SetUp() override {
    backend = contract::make_backend();
    shell::AppBuilder builder = shell::app_builder_default();
    builder.backend = backend;
    builder.arguments = {"/usr/bin/contract"};
    shell::AppContext context;
    context.config.identifier = identifier;
    context.config.product_name = "Contract";
    // The deep-link facility takes its schemes from this plugin entry;
    // FacilitiesReachTheDesktopThroughThePort registers the "contract" scheme configured here.
    context.config.plugins.insert_or_assign("deep-link", nlohmann::json::parse(R"({"desktop":{"schemes":["contract"]}})"));
    shell::StartedApp started = shell::start_app(builder, std::move(context));
    ASSERT_TRUE(started.facilities);
    // An ASSERT in SetUp ends the test before its body runs; the port's own error message is
    // printed with it.
    ASSERT_TRUE(started.port) << started.port.error().message;
    app = started.app;
    // A running application: its (empty) setup has returned.
    ASSERT_TRUE(shell::run_setup_hook(app, {}));
  }

  void TearDown() override {
    // If SetUp stopped before app was set, there is no application to close.
    if (!app.state) return;
    // Every window goes, no handler keeping it.
    auto windows = app.state->core.windows.windows;
    for (auto& [label, window] : windows) {
      // With the handlers cleared, no handler can call prevent_close (as the one in
      // ACloseRequestThatIsPreventedKeepsTheWindow does) and keep the window open.
      window.state->core.handlers.clear();
      (void)app.state->port->request_close(window.state->native);
    }
    // Closing finishes only in the port's loop, so teardown runs it until the map is empty; the
    // callbacks are dropped after that.
    run_until(app, [&] { return app.state->core.windows.windows.empty(); });
    shell::drop_callbacks(*app.state);
  }

  // A window on an own page whose filter logs every URL and refuses those
  // whose path is "/refused" or starts with "/later-refused".
  shell::WindowHandle open(std::string label, std::string_view url = "app://localhost/first",
                           std::optional<double> min_width = std::nullopt,
                           std::optional<double> min_height = std::nullopt) {
    shell::WindowBuilder builder = shell::window_builder(std::move(label), parsed(url));
    builder.title = "Contract";
    builder.inner_width = 500;
    builder.inner_height = 400;
    builder.min_inner_width = min_width;
    builder.min_inner_height = min_height;
    // Refused paths are still logged by the filter, so a test can see that they were offered.
    builder.navigation_filter = contract::logging_filter(log, [](const url::Url& target) {
      const std::string_view path = url::pathname(target);
      return path != "/refused" && !path.starts_with("/later-refused");
    });
    auto window = shell::build_window(app, std::move(builder));
    // On failure the test is marked failed but carries on with a default-built handle.
    EXPECT_TRUE(window) << (window ? "" : window.error().message);
    return window ? *window : shell::WindowHandle{};
  }

  // Gives a default-built status instead of an error, so a wait condition can call it even after
  // the window has gone.
  shell::WindowStatus status(const shell::WindowHandle& window) {
    auto got = shell::window_status(window);
    return got ? *got : shell::WindowStatus{};
  }

  // The process id keeps two runs on one desktop from claiming the same single-instance name; with
  // pid 4242 it is "org.morvane.contract.p4242".
  const std::string identifier = "org.morvane.contract.p" + std::to_string(getpid());
  std::shared_ptr<const shell::Backend> backend;
  shell::AppHandle app;
  // Shared by every window's filter in the test and kept alive by those filters.
  std::shared_ptr<contract::PageLog> log = std::make_shared<contract::PageLog>();
};

TEST_F(Contract, WindowLabelsAreUniqueAndFindTheirWindow) {
  auto main = open("main");
  EXPECT_EQ(shell::window_label(main), "main");
  // Both a label already taken and an empty label are refused.
  EXPECT_FALSE(shell::build_window(app, shell::window_builder("main", parsed("app://localhost/other"))));
  EXPECT_FALSE(shell::build_window(app, shell::window_builder("", parsed("app://localhost/other"))));
  auto found = shell::find_window(app, "main");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->state, main.state);
  EXPECT_FALSE(shell::find_window(app, "other"));
}

TEST_F(Contract, ShowHideMinimiseAndFocus) {
  auto first = open("first");
  auto second = open("second", "app://localhost/second");
  // Windows start out visible; each later change takes effect through the loop, so it is waited
  // for rather than read at once.
  EXPECT_TRUE(status(first).visible);

  ASSERT_TRUE(shell::hide(first));
  EXPECT_TRUE(run_until(app, [&] { return !status(first).visible; }));
  ASSERT_TRUE(shell::show(first));
  EXPECT_TRUE(run_until(app, [&] { return status(first).visible; }));

  ASSERT_TRUE(shell::minimize(first));
  EXPECT_TRUE(run_until(app, [&] { return status(first).minimized; })) << "minimised";
  ASSERT_TRUE(shell::unminimize(first));
  EXPECT_TRUE(run_until(app, [&] { return !status(first).minimized; })) << "restored";

  ASSERT_TRUE(shell::set_focus(second));
  EXPECT_TRUE(run_until(app, [&] { return status(second).focused && !status(first).focused; })) << "second focused";
  ASSERT_TRUE(shell::set_focus(first));
  EXPECT_TRUE(run_until(app, [&] { return status(first).focused && !status(second).focused; })) << "first focused";
}

TEST_F(Contract, SizesStayWithinTheMinimum) {
  auto window = open("main", "app://localhost/first", 400.0, 300.0);
  // width and height are copied into the condition because size_is's parameters end with its call,
  // while the condition runs later, inside run_until.
  const auto size_is = [&](double width, double height) {
    return [&, width, height] {
      const auto now = status(window);
      return now.inner_width == width && now.inner_height == height;
    };
  };
  // The first size comes from open(): 500x400.
  EXPECT_TRUE(run_until(app, size_is(500, 400))) << status(window).inner_width << "x" << status(window).inner_height;
  ASSERT_TRUE(shell::set_size(window, 640, 480));
  EXPECT_TRUE(run_until(app, size_is(640, 480))) << status(window).inner_width << "x" << status(window).inner_height;
  ASSERT_TRUE(shell::set_size(window, 200, 100));
  // A request below the minimum is clamped: 200x100 with a minimum of 400x300 gives 400x300.
  EXPECT_TRUE(run_until(app, size_is(400, 300))) << status(window).inner_width << "x" << status(window).inner_height;
  // A zero or NaN dimension is rejected outright, not clamped.
  EXPECT_FALSE(shell::set_size(window, 0, 100));
  EXPECT_FALSE(shell::set_size(window, std::numeric_limits<double>::quiet_NaN(), 100));
}

TEST_F(Contract, WindowFactsAgreeWithTheWindowInPhysicalPixels) {
  auto window = open("main");
  const auto facts_now = [&] {
    auto got = shell::window_facts(window);
    return got ? *got : shell::WindowFacts{};
  };
  // Shown at its size, with the frame the window manager gives it: the
  // inner size is known before the frame is, on a busy machine a while before.
  EXPECT_TRUE(run_until(app, [&] {
    // Facts are in physical pixels, so 500 logical pixels read as 1000 at scale 2.
    const auto facts = facts_now();
    return facts.inner_size.width == 500 * facts.scale_factor && facts.visible &&
           facts.outer_size.width >= facts.inner_size.width && facts.outer_size.height >= facts.inner_size.height;
  }));
  const shell::WindowFacts facts = facts_now();
  EXPECT_EQ(facts.title, "Contract");
  EXPECT_GE(facts.scale_factor, 1.0);
  // lround allows for a fractional scale: at 1.25 the window measures 625x500.
  EXPECT_EQ(facts.inner_size.width, std::lround(500 * facts.scale_factor));
  EXPECT_EQ(facts.inner_size.height, std::lround(400 * facts.scale_factor));
  EXPECT_GE(facts.outer_size.width, facts.inner_size.width);
  EXPECT_GE(facts.outer_size.height, facts.inner_size.height);
  // The web view fills the whole inner area.
  EXPECT_EQ(facts.webview_size.width, facts.inner_size.width);
  EXPECT_EQ(facts.webview_size.height, facts.inner_size.height);
  EXPECT_TRUE(facts.visible);
  EXPECT_TRUE(facts.decorated && facts.resizable && facts.maximizable && facts.closable && facts.enabled);
  EXPECT_FALSE(facts.minimized || facts.maximized || facts.fullscreen);

  // The desktop holds the window on one of its monitors.
  auto desktop = shell::desktop_facts(app);
  ASSERT_TRUE(desktop) << desktop.error().message;
  ASSERT_FALSE(desktop->monitors.empty());
  for (const auto& monitor : desktop->monitors) {
    EXPECT_GE(monitor.work_area_position.x, monitor.position.x);
    EXPECT_LE(monitor.work_area_size.width, monitor.size.width);
    EXPECT_GE(monitor.scale_factor, 1.0);
  }
  // primary is an index into monitors, when there is one.
  if (desktop->primary) {
    EXPECT_LT(*desktop->primary, desktop->monitors.size());
  }
  EXPECT_TRUE(desktop->theme);

  ASSERT_TRUE(shell::window_facts(window));
  // After the close, the old handle still exists, but the facts call and maximize both fail on it.
  ASSERT_TRUE(app.state->port->request_close(window.state->native));
  EXPECT_TRUE(run_until(app, [&] { return !shell::find_window(app, "main"); }));
  EXPECT_FALSE(shell::window_facts(window));
  EXPECT_FALSE(shell::toggle_maximize(window));
}

TEST_F(Contract, ToggleMaximizeMaximisesAndRestores) {
  auto window = open("main");
  // Reads false both when the window is not maximized and when its facts cannot be had.
  const auto maximized = [&] {
    auto facts = shell::window_facts(window);
    return facts && facts->maximized;
  };
  ASSERT_TRUE(shell::toggle_maximize(window));
  EXPECT_TRUE(run_until(app, maximized)) << "maximised";
  ASSERT_TRUE(shell::toggle_maximize(window));
  EXPECT_TRUE(run_until(app, [&] { return !maximized(); })) << "restored";
}

TEST_F(Contract, AResizeReachesTheWindowsHandlers) {
  auto window = open("main");
  int resizes = 0;
  shell::on_window_event(window, [&](const shell::WindowEvent& event) {
    if (event.kind == shell::WindowEvent::Kind::resized) ++resizes;
  });
  // Waiting for the first size means the resizes counted afterwards come from set_size.
  EXPECT_TRUE(run_until(app, [&] { return status(window).inner_width == 500; }));
  const int before = resizes;
  ASSERT_TRUE(shell::set_size(window, 640, 480));
  EXPECT_TRUE(run_until(app, [&] { return resizes > before && status(window).inner_width == 640; }));
}

TEST_F(Contract, ACloseRequestThatIsPreventedKeepsTheWindow) {
  auto window = open("main");
  int requests = 0;
  shell::on_window_event(window, [&](const shell::WindowEvent& event) {
    if (event.kind != shell::WindowEvent::Kind::close_requested) return;
    ++requests;
    shell::prevent_close(event.close);
  });
  // The close request goes straight to the port, as it would from the window manager's close
  // button.
  ASSERT_TRUE(app.state->port->request_close(window.state->native));
  EXPECT_TRUE(run_until(app, [&] { return requests == 1; }));
  EXPECT_TRUE(shell::find_window(app, "main"));
  // The kept window still takes scripts and reports its status.
  EXPECT_TRUE(shell::eval(window, "1"));
  EXPECT_TRUE(shell::window_status(window));
}

TEST_F(Contract, ACloseRequestNotPreventedDestroysTheWindow) {
  auto window = open("main");
  std::vector<shell::WindowEvent::Kind> events;
  shell::on_window_event(window, [&](const shell::WindowEvent& event) { events.push_back(event.kind); });
  ASSERT_TRUE(app.state->port->request_close(window.state->native));
  EXPECT_TRUE(run_until(app, [&] { return !shell::find_window(app, "main"); }));
  // Other events may arrive between the two, so only the first and last are checked.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), shell::WindowEvent::Kind::close_requested);
  EXPECT_EQ(events.back(), shell::WindowEvent::Kind::destroyed);
  EXPECT_FALSE(shell::show(window));
  EXPECT_FALSE(shell::eval(window, "1"));
  EXPECT_FALSE(shell::window_status(window));
  // The label is free again.
  EXPECT_TRUE(shell::build_window(app, shell::window_builder("main", parsed("app://localhost/again"))));
}

TEST_F(Contract, TheFirstLoadAndLaterLoadsGoThroughTheFilter) {
  // The first load of each window is offered to the filter, including the one it refuses.
  auto refused = open("refused", "app://localhost/refused");
  auto allowed = open("allowed", "app://localhost/first");
  EXPECT_TRUE(run_until(app, [&] {
    return offered(*log, "app://localhost/refused") && offered(*log, "app://localhost/first");
  })) << testing::PrintToString(log->offered);
  // The filter tests only the pathname, so the query string does not save this URL from refusal.
  ASSERT_TRUE(app.state->port->load_url(allowed.state->native, "app://localhost/later-refused?x=1"));
  ASSERT_TRUE(app.state->port->load_url(allowed.state->native, "app://localhost/later"));
  EXPECT_TRUE(run_until(app, [&] { return offered(*log, "app://localhost/later"); }));
  const auto at = [&](std::string_view url) { return std::find(log->offered.begin(), log->offered.end(), url); };
  // If either URL was never logged, find returns end, which is not less than anything, so the
  // check fails.
  EXPECT_LT(at("app://localhost/later-refused?x=1"), at("app://localhost/later")) << "in the order asked";
}

TEST_F(Contract, PageMessagesAreAnswered) {
  auto window = open("main");
  // The web view's key, then a body that is not JSON.
  auto reply = contract::post_from_page(app, window, log, R"({"key":")" + window.state->webview_key + "\",");
  EXPECT_TRUE(run_until(app, [&] { return !reply().empty(); }));
  // Compared as exact text: this error reply is part of the contract.
  EXPECT_EQ(reply(), R"({"error":"malformed request: not JSON"})");
}

TEST_F(Contract, EventsReachTheirListenersAtOnce) {
  std::vector<std::string> payloads;
  // Delivery happens inside emit, with no loop run in between.
  const auto id = shell::listen(app, "contract://event", [&](const shell::Event& event) {
    payloads.push_back(event.payload);
  });
  EXPECT_NE(id, 0u);
  // A malformed event name gives id 0 and no listener.
  EXPECT_EQ(shell::listen(app, "not valid!", [](const shell::Event&) {}), 0u);
  shell::emit(app, "contract://event", "[1]");
  // An event under another name does not reach this listener.
  shell::emit(app, "contract://other", "[2]");
  EXPECT_EQ(payloads, std::vector<std::string>{"[1]"});
}

TEST_F(Contract, FacilitiesReachTheDesktopThroughThePort) {
  // The facility's calls work only once it is added; disabling first gives a known starting state.
  ASSERT_TRUE(shell::add_facility(app, shell::autostart_facility({})));
  ASSERT_TRUE(shell::autostart_disable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), false);
  ASSERT_TRUE(shell::autostart_enable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), true);
  ASSERT_TRUE(shell::autostart_disable(app));
  EXPECT_EQ(shell::autostart_is_enabled(app), false);

  ASSERT_TRUE(shell::add_facility(app, shell::deep_link_facility()));
  EXPECT_TRUE(shell::deep_link_register_all(app));

  auto tray = shell::tray_builder("contract-tray");
  tray.tooltip = "Contract";
  tray.menu = shell::Menu{{shell::MenuItem{"quit", "Quit", true, std::nullopt}}};
  EXPECT_TRUE(shell::tray_build(app, std::move(tray)));
}

// The handover is an asynchronous message to this process, so the test waits both for the second
// launch to end and for the callback to fire.
TEST_F(Contract, ASecondLaunchHandsItsCommandLineToTheRunningInstance) {
  std::vector<std::vector<std::string>> launches;
  ASSERT_TRUE(shell::add_facility(
      app, shell::single_instance_facility([&](const shell::AppHandle&, std::vector<std::string> arguments,
                                               std::string) { launches.push_back(std::move(arguments)); })));
  auto handed_over = contract::start_second_launch(backend, identifier, {"/usr/bin/contract", "contract://inbox/7"});
  EXPECT_TRUE(run_until(app, [&] { return handed_over() && !launches.empty(); }));
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(launches[0].size(), 2u);
  // The argument is forwarded unchanged, and the first entry is the program path.
  EXPECT_EQ(launches[0][1], "contract://inbox/7");
}

}  // namespace
