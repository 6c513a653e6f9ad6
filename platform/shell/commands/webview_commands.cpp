// The webview plug-in's commands: the web views (each fills the window of
// its own label), a web view's place in its window, and its developer
// tools. The developer tools open only in a build configured with them
// (SORBENTA_DEVTOOLS): in any other build a remote page can't open an
// inspector, and the call says so.

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/pages/window_json.h"
#include "platform/shell/windows/window.h"

namespace shell::commands {
namespace {

constexpr std::string_view prefix = "plugin:webview|";

// Whether this build has the web views' developer tools (the CMake option
// SORBENTA_DEVTOOLS, off by default).
#ifdef SORBENTA_DEVTOOLS
constexpr bool devtools_built = true;
#else
constexpr bool devtools_built = false;
#endif

// The window whose web view `label` names, else the caller's.
std::expected<WindowHandle, std::string> webview_window(const AppHandle& app, const Invocation& call) {
  auto label = optional_text_argument(call.args, "label");
  if (!label) return std::unexpected(label.error());
  const std::string& name = label->value_or(call.webview_label);
  for (const WindowHandle& window : all_windows(app))
    if (webview_label(window) == name) return window;
  return std::unexpected("no web view labelled \"" + name + "\"");
}

template <class Read>
void add_fact_query(CommandTable& table, const AppRef& app, std::string_view name, Read read) {
  table[std::string(prefix) + std::string(name)] = with_app(app, [read](const AppHandle& handle, Invocation call) {
    auto window = webview_window(handle, call);
    if (!window) return reply_with(call, std::unexpected(window.error()));
    auto facts = window_facts(*window);
    if (!facts) return reply_with(call, std::unexpected(describe(facts.error())));
    call.reply(read(*facts));
  });
}

}  // namespace

void add_webview_commands(CommandTable& table, const AppRef& app) {
  table[std::string(prefix) + "get_all_webviews"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    Json webviews = Json::array();
    for (const WindowHandle& window : all_windows(handle))
      webviews.push_back(Json{{"label", webview_label(window)}, {"windowLabel", window_label(window)}});
    call.reply(std::move(webviews));
  });
  add_fact_query(table, app, "webview_position", [](const WindowFacts& f) { return position_json(f.webview_position); });
  add_fact_query(table, app, "webview_size", [](const WindowFacts& f) { return size_json(f.webview_size); });
  table[std::string(prefix) + "internal_toggle_devtools"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    auto window = webview_window(handle, call);
    if (!window) return reply_with(call, std::unexpected(window.error()));
    if (!devtools_built) return reply_with(call, std::unexpected("the developer tools are not part of this build"));
    if (auto toggled = toggle_devtools(*window); !toggled)
      return reply_with(call, std::unexpected(describe(toggled.error())));
    call.reply(Json(nullptr));
  });
}

}  // namespace shell::commands
