/*
 * Creates the single labelled main window with its fixed size, title and navigation filter. It
 * turns close requests into hiding and brings the window forward on demand. Lookups by label find
 * the window again, because a close request only hides it.
 */
#include "src/lib/main_window.h"

#include "platform/shell/runtime/runtime.h"
#include "src/lib/navigation_policy.h"
#include "src/lib/service_urls.h"

namespace sorbenta {

shell::Result<shell::WindowHandle> ensure_main_window(const shell::AppHandle& app) {
  return ensure_main_window_on(app, start_url);
}

shell::Result<shell::WindowHandle> ensure_main_window_on(const shell::AppHandle& app, std::string_view first_page) {
  // An existing window is returned as it is and first_page is ignored, so repeated calls build no
  // second window.
  if (auto existing = shell::find_window(app, main_window_settings.label)) return *existing;

  auto parsed = url::parse(first_page);
  if (!parsed) shell::fatal_stop("invalid desktop START_URL", url::describe(parsed.error()));

  shell::WindowBuilder builder = shell::window_builder(std::string(main_window_settings.label), std::move(*parsed));
  builder.title = main_window_settings.title;
  builder.inner_width = main_window_settings.inner_width;
  builder.inner_height = main_window_settings.inner_height;
  builder.min_inner_width = main_window_settings.min_inner_width;
  builder.min_inner_height = main_window_settings.min_inner_height;
  // Every navigation the window attempts is put to the policy.
  builder.navigation_filter = filter_navigation;
  auto window = shell::build_window(app, std::move(builder));
  if (!window) return window;

  // The handler captures the window handle by value.
  shell::on_window_event(*window, [handle = *window](const shell::WindowEvent& event) {
    on_main_window_event(handle, event);
  });
  return window;
}

void on_main_window_event(const shell::WindowHandle& window, const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEvent::Kind::close_requested) return;
  // Cancelling the close and then hiding keeps the window alive for later deep links and for the
  // tray.
  shell::prevent_close(event.close);
  (void)shell::hide(window);
}

void show_main_window(const shell::AppHandle& app) {
  const auto window = shell::find_window(app, main_window_label);
  if (!window) return;
  // Each is fire-and-forget: a failing one does not stop the next.
  (void)shell::show(*window);
  (void)shell::unminimize(*window);
  (void)shell::set_focus(*window);
}

}  // namespace sorbenta
