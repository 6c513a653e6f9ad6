/*
 * Checks that one preventing handler is enough to keep a window open and that every handler sees
 * each event. Also checks that navigation passes when no filter is set, and that the window
 * registry accepts only unique, non-empty labels.
 */
#include "platform/shell/core/window_core.h"

#include <gtest/gtest.h>

#include "platform/shell/core/window_registry.h"

namespace shell::core {
namespace {

TEST(WindowCore, AnyHandlerPreventingACloseKeepsTheWindow) {
  WindowBuilder builder = window_builder("main", url::Url{});
  WindowCore window = make_window_core(builder);
  EXPECT_EQ(window.label, "main");
  // With no handlers, nothing can prevent the close.
  EXPECT_FALSE(offer_close_request(window));

  int calls = 0;
  add_window_event_handler(window, [&](const WindowEvent& e) {
    ++calls;
    if (e.kind == WindowEvent::Kind::close_requested) prevent_close(e.close);
  });
  add_window_event_handler(window, [&](const WindowEvent&) { ++calls; });
  EXPECT_TRUE(offer_close_request(window));
  // Both handlers ran for the close request, even though the first one prevented it.
  EXPECT_EQ(calls, 2);
  dispatch_window_event(window, WindowEvent{WindowEvent::Kind::resized, {}});
  // Every event reaches every handler, including a resize.
  EXPECT_EQ(calls, 4);
  prevent_close(CloseRequest{});  // no reply channel: nothing happens
}

TEST(WindowCore, NavigationsGoToTheFilter) {
  WindowBuilder builder = window_builder("main", url::Url{});
  EXPECT_TRUE(offer_navigation(make_window_core(builder), url::Url{}));
  // A core copies the filter when it is made, so changing the builder affects only cores made
  // afterwards.
  builder.navigation_filter = [](const url::Url& target) { return target.href == "ok"; };
  const WindowCore window = make_window_core(builder);
  EXPECT_TRUE(offer_navigation(window, url::Url{.href = "ok", .port = {}}));
  EXPECT_FALSE(offer_navigation(window, url::Url{.href = "no", .port = {}}));
}

TEST(WindowRegistry, FindsWindowsByLabelAndRefusesDuplicates) {
  WindowRegistry registry;
  ASSERT_TRUE(add_window(registry, "main", WindowHandle{}));
  EXPECT_FALSE(add_window(registry, "main", WindowHandle{}));
  EXPECT_FALSE(add_window(registry, "", WindowHandle{}));
  EXPECT_TRUE(find_window(registry, "main"));
  EXPECT_FALSE(find_window(registry, "other"));
  EXPECT_TRUE(remove_window(registry, "main"));
  EXPECT_FALSE(find_window(registry, "main"));
}

}  // namespace
}  // namespace shell::core
