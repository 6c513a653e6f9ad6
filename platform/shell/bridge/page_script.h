#pragma once
// The scripts of the page bridge in a web view: those that every page gets
// before its own, and the one that hands a value to a page-side callback
// (see protocol.h), evaluated in the web view's main frame.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/bridge/page_events.h"
#include "platform/shell/bridge/request.h"
#include "platform/shell/types/context.h"

namespace shell::bridge {

// `window.__SHELL_IPC__.callback(<id>, <value>);` — the value as JSON text,
// which is a JavaScript expression as well; invalid UTF-8 is written as
// U+FFFD and the line and paragraph separators are escaped.
std::string callback_script(std::uint32_t callback_id, const Json& value);

// An event's deliveries to the page listeners it reaches: one script per web
// view, whatever its number of listeners there, so that the cost grows with
// the payload times the web views and not times the listeners. A web view
// with one listener gets `callback_script(handler, event_message(...))`; one
// with more gets
//
//     window.__SHELL_IPC__.event(<event name>, <payload>, [[<callback id>, <event id>], ...]);
//
// with its listeners in order, and the page calls each as that callback
// would. Web views come in the order of their first listener.
struct WebviewScript {
  std::string webview_label;
  std::string script;
};
std::vector<WebviewScript> event_scripts(std::span<const PageListener> listeners, const Json& payload);

// The context's bridge scripts for one web view, in order, the core script
// wrapped with the web view's key and labels; none when the context has none.
std::vector<std::string> webview_scripts(const AppContext& context, std::string_view key,
                                         std::string_view window_label, std::string_view webview_label);

}  // namespace shell::bridge
