#pragma once
// Windows with their web views: built from a window builder, found by label,
// shown, hidden and asked about, each through the port's window. Everything
// here is called on the main (event-loop) thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell {

Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder);
std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label);
std::string_view window_label(const WindowHandle& window);
// Every window of the application, in the order built.
std::vector<WindowHandle> all_windows(const AppHandle& app);
// The label of the window's web view, by which page messages name their
// caller: the window's own.
std::string_view webview_label(const WindowHandle& window);

std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler);

// Carried out at once on the main thread; a destroyed window is an error.
Result<> show(const WindowHandle& window);
Result<> hide(const WindowHandle& window);
Result<> minimize(const WindowHandle& window);
Result<> unminimize(const WindowHandle& window);
Result<> set_focus(const WindowHandle& window);
// The inner size in logical pixels, kept within the window's minimum size.
Result<> set_size(const WindowHandle& window, double inner_width, double inner_height);

Result<WindowStatus> window_status(const WindowHandle& window);
// What the desktop tells of the window, and of the desktop around the windows.
Result<WindowFacts> window_facts(const WindowHandle& window);
Result<DesktopFacts> desktop_facts(const AppHandle& app);

// Maximises the window, or restores it when it is maximised; a window that
// can't be resized stays as it is.
Result<> toggle_maximize(const WindowHandle& window);
// Opens the web view's developer tools, or closes them when they are open;
// an error in a build without them, where nothing happens.
Result<> toggle_devtools(const WindowHandle& window);
// Makes the window fill the screen, or restores it when it does.
Result<> toggle_fullscreen(const WindowHandle& window);
// Asks the window to close as its close button does: its close handlers may
// prevent it; else it is destroyed.
Result<> request_close(const WindowHandle& window);
// Evaluates a script in the window's web view; no result is awaited.
Result<> eval(const WindowHandle& window, std::string_view script);

}  // namespace shell
