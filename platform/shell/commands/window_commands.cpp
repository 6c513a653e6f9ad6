// The window plug-in's commands: queries of a window's state, the desktop's
// monitors, pointer and theme, and the one state change a page may make,
// toggling maximised. A command answers for the window that `label` names,
// or for the caller's own window when the page names none.

#include <cmath>

#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/core/monitor_lookup.h"
#include "platform/shell/pages/window_json.h"
#include "platform/shell/windows/window.h"

namespace shell::commands {
namespace {

// Every command here is registered as this prefix followed by its name, such as
// "plugin:window|title".
constexpr std::string_view prefix = "plugin:window|";

using Outcome = std::expected<Json, std::string>;

// The window the call is about: `label` when given, else the caller's.
std::expected<WindowHandle, std::string> target_window(const AppHandle& app, const Invocation& call) {
  // An error means the `label` argument was given but could not be read; when it is absent, the
  // caller's window label is used.
  auto label = optional_text_argument(call.args, "label");
  if (!label) return std::unexpected(label.error());
  const std::string& name = label->value_or(call.window_label);
  // Windows are matched by window label here, while the webview commands match on the web view
  // label.
  auto window = find_window(app, name);
  if (!window) return std::unexpected("no window labelled \"" + name + "\"");
  return *window;
}

// A query that reads one value from the window's facts.
template <class Read>
void add_fact_query(CommandTable& table, const AppRef& app, std::string_view name, Read read) {
  // Registering a name again replaces the earlier entry in the table.
  table[std::string(prefix) + std::string(name)] = with_app(app, [read](const AppHandle& handle, Invocation call) {
    auto window = target_window(handle, call);
    if (!window) return reply_with(call, std::unexpected(window.error()));
    // The facts are read anew on each call; a failure is turned into text by describe.
    auto facts = window_facts(*window);
    if (!facts) return reply_with(call, std::unexpected(describe(facts.error())));
    // A reply from read is a success, even when its value is null.
    call.reply(Json(read(*facts)));
  });
}

// An absent index or one past the end answers null rather than an error: with two monitors, index
// 2 gives null.
Outcome monitor_or_null(const DesktopFacts& desktop, std::optional<std::size_t> index) {
  if (!index || *index >= desktop.monitors.size()) return Json(nullptr);
  return monitor_json(desktop.monitors[*index]);
}

// A query of the desktop: `answer` gets the facts and the call.
template <class Answer>
void add_desktop_query(CommandTable& table, const AppRef& app, std::string_view name, Answer answer) {
  table[std::string(prefix) + std::string(name)] = with_app(app, [answer](const AppHandle& handle, Invocation call) {
    // The desktop is read once, before `answer` runs, so every desktop query sees one consistent
    // set of facts.
    auto desktop = desktop_facts(handle);
    if (!desktop) return reply_with(call, std::unexpected(describe(desktop.error())));
    // Both a value and an error from `answer` go back through reply_with.
    reply_with(call, answer(handle, *desktop, call));
  });
}

// A coordinate of monitor_from_point: a finite number.
std::expected<double, std::string> coordinate(const Json& args, const char* name) {
  // Arguments that are not an object, such as null or an array, report the coordinate as missing.
  if (!args.is_object()) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  const auto member = args.find(name);
  // A missing value, a text such as "3", NaN or an infinity all get the same message.
  if (member == args.end() || !member->is_number() || !std::isfinite(member->get<double>()))
    return std::unexpected("argument \"" + std::string(name) + "\" must be a finite number");
  // Integer arguments are read as doubles, so {"x": 3} gives 3.0.
  return member->get<double>();
}

// Each query returns a single field of the window's facts; positions and sizes are shaped by
// position_json and size_json, and the rest go out as plain JSON values.
void add_fact_queries(CommandTable& table, const AppRef& app) {
  add_fact_query(table, app, "title", [](const WindowFacts& f) { return Json(f.title); });
  add_fact_query(table, app, "scale_factor", [](const WindowFacts& f) { return Json(f.scale_factor); });
  add_fact_query(table, app, "inner_position", [](const WindowFacts& f) { return position_json(f.inner_position); });
  add_fact_query(table, app, "outer_position", [](const WindowFacts& f) { return position_json(f.outer_position); });
  add_fact_query(table, app, "inner_size", [](const WindowFacts& f) { return size_json(f.inner_size); });
  add_fact_query(table, app, "outer_size", [](const WindowFacts& f) { return size_json(f.outer_size); });
  add_fact_query(table, app, "is_fullscreen", [](const WindowFacts& f) { return Json(f.fullscreen); });
  add_fact_query(table, app, "is_minimized", [](const WindowFacts& f) { return Json(f.minimized); });
  add_fact_query(table, app, "is_maximized", [](const WindowFacts& f) { return Json(f.maximized); });
  add_fact_query(table, app, "is_focused", [](const WindowFacts& f) { return Json(f.focused); });
  add_fact_query(table, app, "is_decorated", [](const WindowFacts& f) { return Json(f.decorated); });
  add_fact_query(table, app, "is_resizable", [](const WindowFacts& f) { return Json(f.resizable); });
  add_fact_query(table, app, "is_maximizable", [](const WindowFacts& f) { return Json(f.maximizable); });
  add_fact_query(table, app, "is_minimizable", [](const WindowFacts& f) { return Json(f.minimizable); });
  add_fact_query(table, app, "is_closable", [](const WindowFacts& f) { return Json(f.closable); });
  add_fact_query(table, app, "is_visible", [](const WindowFacts& f) { return Json(f.visible); });
  add_fact_query(table, app, "is_enabled", [](const WindowFacts& f) { return Json(f.enabled); });
  add_fact_query(table, app, "is_always_on_top", [](const WindowFacts& f) { return Json(f.always_on_top); });
}

// These queries answer from the desktop facts; theme and current_monitor also check the window
// named by `label`.
void add_desktop_queries(CommandTable& table, const AppRef& app) {
  add_desktop_query(table, app, "theme", [](const AppHandle& handle, const DesktopFacts& desktop,
                                            const Invocation& call) -> Outcome {
    // The theme is the desktop's; the label must still name a window.
    if (auto window = target_window(handle, call); !window) return std::unexpected(window.error());
    return theme_json(desktop.theme);
  });
  add_desktop_query(table, app, "current_monitor", [](const AppHandle& handle, const DesktopFacts& desktop,
                                                      const Invocation& call) -> Outcome {
    // The window's facts are needed because monitor_of_window picks the monitor from them; if it
    // finds none, the answer is null.
    auto window = target_window(handle, call);
    if (!window) return std::unexpected(window.error());
    auto facts = window_facts(*window);
    if (!facts) return std::unexpected(describe(facts.error()));
    return monitor_or_null(desktop, core::monitor_of_window(desktop, *facts));
  });
  add_desktop_query(table, app, "primary_monitor",
                    [](const AppHandle&, const DesktopFacts& desktop, const Invocation&) -> Outcome {
                      // A desktop with no primary monitor answers null.
                      return monitor_or_null(desktop, desktop.primary);
                    });
  add_desktop_query(table, app, "available_monitors",
                    [](const AppHandle&, const DesktopFacts& desktop, const Invocation&) -> Outcome {
                      // With no monitors the answer is an empty array.
                      Json monitors = Json::array();
                      for (const MonitorFacts& monitor : desktop.monitors) monitors.push_back(monitor_json(monitor));
                      return monitors;
                    });
  add_desktop_query(table, app, "monitor_from_point",
                    [](const AppHandle&, const DesktopFacts& desktop, const Invocation& call) -> Outcome {
                      // x is checked first, so when both coordinates are bad only x's error is
                      // reported.
                      auto x = coordinate(call.args, "x");
                      if (!x) return std::unexpected(x.error());
                      auto y = coordinate(call.args, "y");
                      if (!y) return std::unexpected(y.error());
                      return monitor_or_null(desktop, core::monitor_at_point(desktop, *x, *y));
                    });
  add_desktop_query(table, app, "cursor_position",
                    [](const AppHandle&, const DesktopFacts& desktop, const Invocation&) -> Outcome {
                      // The cursor query ignores `label` entirely, so an unknown label is not an
                      // error here.
                      return position_json(desktop.cursor);
                    });
}

}  // namespace

// The fact and desktop queries are registered first, then the list and toggle commands, whose
// names are distinct from theirs.
void add_window_commands(CommandTable& table, const AppRef& app) {
  add_fact_queries(table, app);
  add_desktop_queries(table, app);
  table[std::string(prefix) + "get_all_windows"] = with_app(app, [](const AppHandle& handle, Invocation call) {
    Json labels = Json::array();
    // Labels come in all_windows order; with no windows the answer is an empty array.
    for (const WindowHandle& window : all_windows(handle)) labels.push_back(window_label(window));
    call.reply(std::move(labels));
  });
  table[std::string(prefix) + "internal_toggle_maximize"] =
      with_app(app, [](const AppHandle& handle, Invocation call) {
        auto window = target_window(handle, call);
        if (!window) return reply_with(call, std::unexpected(window.error()));
        // A failed toggle replies with its description; a successful one replies null.
        if (auto toggled = toggle_maximize(*window); !toggled)
          return reply_with(call, std::unexpected(describe(toggled.error())));
        call.reply(Json(nullptr));
      });
}

}  // namespace shell::commands
