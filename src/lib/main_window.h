#pragma once
// The main window: created once by setup, hidden instead of closed, brought
// back by the tray, deep links and second launches.

#include <string_view>

#include "platform/shell/windows/window.h"

namespace sorbenta {

inline constexpr std::string_view main_window_label = "main";

struct MainWindowSettings {
  std::string_view label;
  std::string_view title;
  double inner_width;
  double inner_height;
  double min_inner_width;
  double min_inner_height;
};
inline constexpr MainWindowSettings main_window_settings{
    .label = main_window_label,
    .title = "Sorbenta",
    .inner_width = 1280.0,
    .inner_height = 820.0,
    .min_inner_width = 1100.0,
    .min_inner_height = 700.0,
};

// The window labelled "main", built on the start URL when there is none yet.
// A start URL that does not parse is a fatal stop.
shell::Result<shell::WindowHandle> ensure_main_window(const shell::AppHandle& app);

// ensure_main_window with `first_page` as the start URL's text; setup goes
// through ensure_main_window, which gives the fixed start URL.
shell::Result<shell::WindowHandle> ensure_main_window_on(const shell::AppHandle& app, std::string_view first_page);

// The main window's event handler: a close request hides the window instead.
void on_main_window_event(const shell::WindowHandle& window, const shell::WindowEvent& event);

// Shows, restores and focuses the main window; nothing when there is none.
void show_main_window(const shell::AppHandle& app);

}  // namespace sorbenta
