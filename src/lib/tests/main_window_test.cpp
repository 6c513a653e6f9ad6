// The main window: its settings, close-to-hide and bringing it back.

#include "src/lib/main_window.h"

#include <gtest/gtest.h>

#include "src/lib/service_urls.h"
#include "src/lib/tests/test_support.h"

namespace sorbenta {
namespace {

TEST(MainWindow, IsBuiltOnceWithItsSettings) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const shell::AppHandle app = built.app;
  auto window = ensure_main_window(app);
  ASSERT_TRUE(window);
  const shell::test_port::WindowRecord& record = shell::test_port::window_record(*window);
  EXPECT_EQ(record.label, "main");
  EXPECT_EQ(record.title, "Sorbenta");
  EXPECT_EQ(record.inner_width, 1280.0);
  EXPECT_EQ(record.inner_height, 820.0);
  EXPECT_EQ(record.min_inner_width, 1100.0);
  EXPECT_EQ(record.min_inner_height, 700.0);
  EXPECT_TRUE(record.visible);
  // The first load went through the navigation policy and passed.
  EXPECT_EQ(start_url, test_support::fill("https://{web}/dashboard/conversations"));
  ASSERT_EQ(record.navigations.size(), 1u);
  EXPECT_EQ(record.navigations[0].url, start_url);
  EXPECT_TRUE(record.navigations[0].allowed);
  EXPECT_EQ(record.url, start_url);
  EXPECT_FALSE(shell::test_port::navigate(app, "main", *url::parse("https://evil.example/")));
  EXPECT_EQ(record.url, start_url);

  // Found again, untouched: no second handler, no new navigation.
  auto again = ensure_main_window(app);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->state, window->state);
  EXPECT_EQ(shell::test_port::event_handlers(*window), 1u);
  EXPECT_EQ(record.navigations.size(), 2u);
}

TEST(MainWindow, CloseHidesAndShowBringsItBack) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const shell::AppHandle app = built.app;
  show_main_window(app);  // no window yet: nothing
  EXPECT_TRUE(shell::test_port::journal(app).size() == 1u);

  ASSERT_TRUE(ensure_main_window(app));
  ASSERT_TRUE(shell::eval(*shell::find_window(app, "main"), "page state"));
  EXPECT_FALSE(shell::test_port::request_close(app, "main"));
  const shell::test_port::WindowRecord* record = shell::test_port::window_record(app, "main");
  ASSERT_NE(record, nullptr);  // still there, hidden, page kept
  EXPECT_FALSE(record->visible);
  EXPECT_EQ(record->scripts.size(), 1u);

  shell::test_port::minimise(app, "main");
  show_main_window(app);
  EXPECT_TRUE(record->visible);
  EXPECT_FALSE(record->minimised);
  EXPECT_TRUE(record->focused);
}

TEST(MainWindow, FailingWindowOperationsDoNotStopTheNext) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  const shell::AppHandle app = built.app;
  ASSERT_TRUE(ensure_main_window(app));
  shell::test_port::failures(app).window_operations = true;
  shell::test_port::clear_journal(app);
  show_main_window(app);
  EXPECT_EQ(shell::test_port::journal(app), (std::vector<std::string>{"show main", "unminimize main", "focus main"}));
  EXPECT_FALSE(shell::test_port::request_close(app, "main"));  // hiding fails silently; the close is still prevented
}

// A start URL whose web host is not a valid host stops the start.
TEST(MainWindowDeath, AStartUrlThatDoesNotParseIsAFatalStop) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{});
  EXPECT_EXIT((void)ensure_main_window_on(built.app, "https://www.sorbenta com/dashboard/conversations"),
              testing::ExitedWithCode(101), "^thread 'main' panicked: invalid desktop START_URL: invalid domain\n$");
}

TEST(MainWindow, BuildErrorIsReturned) {
  auto built = shell::test_port::build_app(shell::app_builder_default(), shell::AppContext{}, {.window_build = true});
  auto window = ensure_main_window(built.app);
  ASSERT_FALSE(window);
  EXPECT_FALSE(window.error().message.empty());
}

}  // namespace
}  // namespace sorbenta
