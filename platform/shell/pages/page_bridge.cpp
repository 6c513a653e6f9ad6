/*
 * Connects page messages to the bridge's dispatcher and carries what the shell sends back to pages
 * as scripts evaluated in the web view. A message's call site is built from the receiving window's
 * own records and dispatched against the context's authority. Events reach the listeners the
 * bridge has recorded, are turned into scripts and are evaluated in the window that shares the web
 * view's label; channel messages go the same way. When a document changes, the web view's
 * listeners and channels are dropped and its registered clean-ups run once.
 */
#include "platform/shell/pages/page_bridge.h"

#include <cstdint>
#include <unordered_set>

#include "platform/acl/authority.h"
#include "platform/shell/app/state.h"
#include "platform/shell/bridge/channels.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/bridge/page_script.h"
#include "platform/shell/windows/window.h"

namespace shell {
namespace {

// Without an authority in the context, every checked command is refused.
const acl::Authority& authority_of(const AppContext& context) {
  // A function-local static, so the returned reference stays valid after the call.
  static const acl::Authority empty{};
  return context.permissions ? *context.permissions : empty;
}

void eval_in_webview(const AppHandle& app, std::string_view webview_label, std::string_view script) {
  // Each web view is its window's own and shares its label.
  if (auto window = find_window(app, webview_label)) (void)eval(*window, script);
}

}  // namespace

void receive_page_message(const AppHandle& app, const WindowHandle& window, PageMessage message) {
  const WindowState& caller = *window.state;
  const bridge::CallSite site{.window_label = caller.core.label,
                              .webview_label = caller.core.label,
                              .document_url = message.page_url,
                              .webview_key = caller.webview_key};
  auto reply = std::move(message.reply);
  // Dispatch always gets a callable reply; when the message carries none, the answer is dropped.
  if (!reply) reply = [](std::string) {};
  bridge::dispatch(authority_of(app.state->core.context), app.state->bridge.commands, site, message.body,
                   std::move(reply));
}

void forget_page_document(AppState& app, std::string_view webview_label) {
  bridge::forget_webview_listeners(app.bridge.listeners, webview_label);
  bridge::forget_webview_channels(app.bridge.channels, webview_label);
  // The clean-ups are moved out and erased before any of them runs, so one that registers a new
  // clean-up for the same label keeps it for the next document instead of having it erased or run
  // now.
  auto [first, last] = app.bridge.document_clean_ups.equal_range(webview_label);
  std::vector<std::function<void()>> clean_ups;
  for (auto step = first; step != last; ++step) clean_ups.push_back(std::move(step->second));
  app.bridge.document_clean_ups.erase(first, last);
  for (auto& clean_up : clean_ups) clean_up();
}

void on_document_change(const AppHandle& app, std::string_view webview_label, std::function<void()> clean_up) {
  app.state->bridge.document_clean_ups.emplace(std::string(webview_label), std::move(clean_up));
}

void deliver_to_pages(const AppHandle& app, std::string_view event, const bridge::Json& payload,
                      const bridge::EventTarget* target) {
  // The listeners are copied first: a page's eval may not change them, but a
  // listener of the application may.
  const auto reached = bridge::reached_listeners(app.state->bridge.listeners, event, target);
  for (const auto& delivery : bridge::event_scripts(reached, payload)) {
    eval_in_webview(app, delivery.webview_label, delivery.script);
  }
}

void deliver_to_pages(const AppHandle& app, std::string_view event, const bridge::Json& payload,
                      std::span<const bridge::EventTarget> targets) {
  // A listener that more than one of the targets reaches hears the event once.
  std::vector<bridge::PageListener> reached;
  std::unordered_set<std::uint32_t> known;
  for (const auto& target : targets) {
    for (auto& listener : bridge::reached_listeners(app.state->bridge.listeners, event, &target)) {
      // The first target to reach a listener keeps its place, so delivery follows the targets'
      // order and a duplicate event_id is skipped.
      if (known.insert(listener.event_id).second) reached.push_back(std::move(listener));
    }
  }
  for (const auto& delivery : bridge::event_scripts(reached, payload)) {
    eval_in_webview(app, delivery.webview_label, delivery.script);
  }
}

void send_to_channel(const AppHandle& app, std::string_view webview_label, std::uint32_t channel_id,
                     const bridge::Json& message) {
  eval_in_webview(app, webview_label,
                  bridge::channel_message_script(app.state->bridge.channels, webview_label, channel_id, message));
}

bridge::CommandTable& page_command_table(const AppHandle& app) { return app.state->bridge.commands; }

bridge::PageEventListeners& page_listeners(const AppHandle& app) { return app.state->bridge.listeners; }

bridge::ChannelStore& page_channels(const AppHandle& app) { return app.state->bridge.channels; }

}  // namespace shell
