#pragma once
// Window events as pages hear them.

#include "platform/shell/types/shell_types.h"

namespace shell {

// Hands a window event to the page listeners it reaches, as the event
// "window://<name>" to the window {kind: "Window", label} and to its web view
// ("Webview" and "WebviewWindow" of the same label), with the event's
// payload (the new inner size, outer position, scale or theme); a kind that
// pages are not told of is dropped.
void deliver_window_event_to_pages(const AppHandle& app, const WindowHandle& window, WindowEvent::Kind kind);

}  // namespace shell
