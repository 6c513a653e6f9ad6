/*
 * Builds the JavaScript that the shell evaluates in a web view: callback calls carrying a JSON
 * value, one batched delivery per web view for an event, and the bridge scripts injected before
 * each page. append_json turns a Json value into script text, escaping the line and paragraph
 * separators. event_scripts groups listeners by web view, using callback_script for a single
 * listener and the event form for several. webview_scripts wraps the context's first bridge script
 * with the web view's key and labels.
 */
#include "platform/shell/bridge/page_script.h"

#include <algorithm>

namespace shell::bridge {

namespace {

// Appends `value` as JSON text, which is a JavaScript expression as well.
// U+2028 and U+2029 (E2 80 A8 / E2 80 A9) are valid in JSON strings; they are
// escaped so that the text is a script in every engine.
void append_json(std::string& script, const Json& value) {
  // Invalid UTF-8 is written as U+FFFD rather than throwing.
  const std::string json = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  script.reserve(script.size() + json.size() + 32);
  std::size_t copied = 0;
  for (std::size_t at = json.find('\xE2'); at != std::string::npos; at = json.find('\xE2', at + 1)) {
    if (at + 2 < json.size() && json[at + 1] == '\x80' && (json[at + 2] == '\xA8' || json[at + 2] == '\xA9')) {
      script.append(json, copied, at - copied);
      script += json[at + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // The search resumes at at + 1, inside the replaced sequence, whose continuation bytes are
      // never E2.
      copied = at + 3;
    }
  }
  script.append(json, copied);
}

}  // namespace

// Callback id 7 with {"a":1} gives window.__SHELL_IPC__.callback(7, {"a":1});
std::string callback_script(std::uint32_t callback_id, const Json& value) {
  std::string script = "window.__SHELL_IPC__.callback(" + std::to_string(callback_id) + ", ";
  append_json(script, value);
  script += ");";
  return script;
}

std::vector<WebviewScript> event_scripts(std::span<const PageListener> listeners, const Json& payload) {
  std::vector<WebviewScript> scripts;
  // Web views in the order of their first listener, each with its own
  // listeners in order.
  std::vector<std::vector<const PageListener*>> groups;
  // Linear search per listener: cost grows with listeners times web views.
  for (const PageListener& listener : listeners) {
    auto group = std::ranges::find(scripts, listener.webview_label, &WebviewScript::webview_label);
    if (group == scripts.end()) {
      scripts.push_back(WebviewScript{.webview_label = listener.webview_label, .script = {}});
      groups.emplace_back();
      group = scripts.end() - 1;
    }
    // groups runs parallel to scripts, so a script's position indexes its listener group.
    groups[static_cast<std::size_t>(group - scripts.begin())].push_back(&listener);
  }
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    const auto& group = groups[i];
    if (group.size() == 1) {
      scripts[i].script = callback_script(group.front()->handler, event_message(*group.front(), payload));
      continue;
    }
    std::string& script = scripts[i].script;
    script = "window.__SHELL_IPC__.event(";
    // The event name is taken from the group's first listener.
    append_json(script, Json(group.front()->event));
    script += ", ";
    append_json(script, payload);
    script += ", [";
    for (std::size_t n = 0; n < group.size(); ++n) {
      if (n > 0) script += ',';
      // Handlers 5 and 9 with event ids 1 and 2 give [[5,1],[9,2]].
      script += '[' + std::to_string(group[n]->handler) + ',' + std::to_string(group[n]->event_id) + ']';
    }
    script += "]);";
  }
  return scripts;
}

std::vector<std::string> webview_scripts(const AppContext& context, std::string_view key,
                                         std::string_view window_label, std::string_view webview_label) {
  std::vector<std::string> scripts;
  // Empty when the context has no bridge scripts or an empty list.
  if (!context.bridge_scripts || context.bridge_scripts->empty()) return scripts;
  const auto& list = *context.bridge_scripts;
  const Json labels{{"window", window_label}, {"webview", webview_label}};
  std::string core = "(function (__shellIpcKey, __shellLabels) {";
  core += list.front();
  // The key goes between quotes unescaped, so it must contain no quote or backslash, as the hex
  // key does.
  core += "})(\"" + std::string(key) + "\", " + labels.dump(-1, ' ', false, Json::error_handler_t::replace) + ");\n";
  scripts.push_back(std::move(core));
  // Scripts after the first are added unwrapped, in list order.
  for (std::size_t i = 1; i < list.size(); ++i) scripts.emplace_back(list[i]);
  return scripts;
}

}  // namespace shell::bridge
