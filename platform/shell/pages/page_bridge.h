#pragma once
// The page bridge inside the shell: the page messages served through the
// dispatcher (platform/shell/bridge), and what the shell sends to pages (event listeners' callbacks, channel
// messages). The caller's window and web view are the ones whose web view
// received the message, and its document URL is what the web view reports:
// both from the shell's own records, never from the message.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/bridge/channels.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/bridge/page_events.h"
#include "platform/shell/port/port.h"

namespace shell {

struct AppState;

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

// Sends `message` on channel `channel_id` of the page in the web view.
void send_to_channel(const AppHandle& app, std::string_view webview_label, std::uint32_t channel_id,
                     const bridge::Json& message);

// The bridge's records of the application: the page commands by name, the
// pages' event listeners and the channels' kept data.
bridge::CommandTable& page_command_table(const AppHandle& app);
bridge::PageEventListeners& page_listeners(const AppHandle& app);
bridge::ChannelStore& page_channels(const AppHandle& app);

}  // namespace shell
