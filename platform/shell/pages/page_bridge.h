#pragma once
// The page bridge inside the shell: the scripts every web view gets, the
// page messages served through the dispatcher (platform/shell/bridge), and
// what the shell sends to pages (event listeners' callbacks, channel
// messages). The caller's window and web view are the ones whose web view
// received the message, and its document URL is what the web view reports:
// both from the shell's own records, never from the message.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/bridge/page_events.h"
#include "platform/shell/port/port.h"
#include "platform/shell/types/shell_types.h"

namespace shell {

struct AppState;

// The context's bridge scripts for one web view, in order, the core script
// wrapped with the web view's key and labels; none when the context has none.
std::vector<std::string> bridge_page_scripts(const AppContext& context, std::string_view key,
                                             std::string_view window_label, std::string_view webview_label);

// Serves one page message: decoded, checked and dispatched; the reply goes
// back through the message's reply function.
void receive_page_message(const AppHandle& app, const WindowHandle& window, PageMessage message);

// The web view's document changed: its page listeners and channels go.
void forget_page_document(AppState& app, std::string_view webview_label);

// Runs `clean_up` when the web view's document changes (once): what a page
// set up outside the bridge's own records (a plug-in's listener) goes with it.
void on_document_change(const AppHandle& app, std::string_view webview_label, std::function<void()> clean_up);

// Hands `payload` to the page listeners of `event` that it reaches: all of
// them when `target` is none.
void deliver_to_pages(const AppHandle& app, std::string_view event, const bridge::Json& payload,
                      const bridge::EventTarget* target);

// Hands `payload` to the page listeners of `event` that any of `targets`
// reaches, once each.
void deliver_to_pages(const AppHandle& app, std::string_view event, const bridge::Json& payload,
                      std::span<const bridge::EventTarget> targets);

// Hands a window event to the page listeners it reaches, as the event
// "window://<name>" to the window {kind: "Window", label} and to its web view
// ("Webview" and "WebviewWindow" of the same label), with the event's
// payload (the new inner size, outer position, scale or theme); a kind that
// pages are not told of is dropped.
void deliver_window_event_to_pages(const AppHandle& app, const WindowHandle& window, WindowEvent::Kind kind);

// Sends `message` on channel `channel_id` of the page in the web view.
void send_to_channel(const AppHandle& app, std::string_view webview_label, std::uint32_t channel_id,
                     const bridge::Json& message);

// Fills the application's command table with the shell's and the
// facilities' page commands.
void install_page_commands(const AppHandle& app);

}  // namespace shell
