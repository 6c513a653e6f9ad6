#pragma once
// The recording test port and its driver: the shell's shared part runs on a
// port that keeps windows, trays and desktop entries as records, with an
// event loop that runs what is pending and returns. Tests build an
// application on it, look at its records and journal, and drive what the
// desktop would deliver (close requests, navigations, page messages, second
// launches, menu clicks). Single steps can be made to fail so that the code
// that calls them can be tested on its error paths.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/app/app.h"
#include "platform/shell/facilities/facilities.h"
#include "platform/shell/port/backend.h"
#include "platform/shell/port/port.h"
#include "platform/shell/startup/startup.h"
#include "platform/shell/tray/tray.h"
#include "platform/shell/types/shell_types.h"
#include "platform/shell/windows/window.h"

namespace shell::test_port {

// Steps that fail on purpose, with an error naming the step.
struct Failures {
  bool window_build = false;
  bool window_operations = false;  // show, hide, minimize, unminimize, focus, set size
  bool eval = false;
  bool scheme_registration = false;
  bool current_deep_links = false;
  bool menu_item = false;  // creating a menu item
  bool menu = false;       // creating a menu from items
  bool tray_build = false;
  std::vector<std::string> facilities{};  // names whose initialisation fails
};

struct NavigationRecord {
  std::string url;  // the URL put to the filter
  bool allowed = false;
};

struct PageMessageRecord {
  std::string page_url;
  std::string body;
  std::optional<std::string> reply;  // once the shell has answered
};

// A context menu that the shell asked the port to show.
struct PopupRecord {
  MenuSpec menu;
  std::optional<MenuPosition> at;  // none: at the pointer
  MenuActivated on_activated;
};

struct WindowRecord {
  std::string label;
  std::string url;  // what the window shows: the last allowed navigation
  std::string title;
  double inner_width = 0;
  double inner_height = 0;
  std::optional<double> min_inner_width;
  std::optional<double> min_inner_height;
  std::optional<Image> icon;
  std::vector<std::string> page_scripts;  // injected in the main frame, in order
  bool visible = false;
  bool minimised = false;
  bool focused = false;
  bool destroyed = false;
  // What the window facts tell besides the above; sizes are scaled by
  // `scale_factor`, and the window has no frame (outer = inner).
  std::int32_t x = 0;
  std::int32_t y = 0;
  double scale_factor = 1.0;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool resizable = true;
  bool always_on_top = false;
  bool devtools_open = false;
  std::optional<MenuSpec> menu_bar;  // the bar as last set; none: no bar
  MenuActivated menu_bar_activated;
  std::vector<PopupRecord> popups;    // in the order asked for
  std::optional<AboutSpec> about;     // the About dialog last shown over it
  std::vector<std::string> scripts;  // evaluated, in order
  std::vector<NavigationRecord> navigations;
  std::vector<PageMessageRecord> messages;
};

// A tray icon as the port was last told to show it.
struct TrayRecord {
  TraySpec spec;
  TraySignals signals;
  std::size_t updates = 0;
  bool withdrawn = false;
};

// A backend on the recording port. Its single-instance claims stand for one
// session bus: a second claim of an identifier held on the same backend
// hands over to the holder (its callback runs from the loop).
std::shared_ptr<const Backend> backend(Failures failures = {});

// What build_app gives: the application, and whether the facilities and the
// setup hook succeeded (a failed facility stops the build before setup).
// When the last copy of `teardown` goes, the application's callbacks are
// dropped, which frees the handles they hold (as the desktop's exit does).
struct BuiltApp {
  AppHandle app;
  Result<> facilities;
  Result<> setup;
  std::shared_ptr<void> teardown;
};

// Builds the application: facilities initialised in order, the port started,
// then the setup hook called once. No loop runs and nothing ends the
// process. A builder without a backend gets backend(failures).
BuiltApp build_app(AppBuilder builder, AppContext context, Failures failures = {});

// The application that ran last on a recording backend (build_and_run
// included), if any.
std::optional<AppHandle> last_built_app();

// The failures in force; tests may change them at any time.
Failures& failures(const AppHandle& app);

// Every shell call that the application made, in order, as short texts:
// "facility <name>", "setup", "build <label>", "show <label>",
// "minimize <label>", "unminimize <label>", "focus <label>", "hide <label>",
// "size <label>", "toggle maximize <label>", "devtools <label>",
// "toggle fullscreen <label>", "menu bar <label>", "remove menu bar <label>",
// "popup <label>", "edit <command> <label>" (copy, cut, paste, select all,
// undo, redo), "about <label>",
// "eval <label> <script>", "listen <name>",
// "emit <name> <payload>", "register schemes", "current deep links",
// "tray <id>", "exit <code>", "second launch".
const std::vector<std::string>& journal(const AppHandle& app);
void clear_journal(const AppHandle& app);

// The window's record, or none when no window has that label.
const WindowRecord* window_record(const AppHandle& app, std::string_view label);
WindowRecord& window_record(const WindowHandle& window);
// The number of event handlers the window has.
std::size_t event_handlers(const WindowHandle& window);

// The user minimises the window.
void minimise(const AppHandle& app, std::string_view label);
// The desktop reports a window event (a move, a change of scale or theme):
// the window's signal runs as the desktop's would.
void window_event(const AppHandle& app, std::string_view label, WindowEvent::Kind kind);

// The desktop that desktop_facts reports: by default one primary monitor
// "Recording" of 1920x1080 at 0,0 with its work area below a 32-pixel panel,
// the pointer at 0,0 and the light theme. Tests may change it.
DesktopFacts& desktop(const AppHandle& app);
// A close request (close button, Alt+F4): offered to the window's event
// handlers; when none prevents it the window is destroyed. True when closed.
bool request_close(const AppHandle& app, std::string_view label);
// A top-level navigation of the window's web view, put to its filter. True
// when allowed (the window then shows that URL).
bool navigate(const AppHandle& app, std::string_view label, const url::Url& target);
// A page at `page_url` in the window posts `body` to the page message
// handler; the reply, when the shell gave it before returning.
std::optional<std::string> post_page_message(const AppHandle& app, std::string_view label, std::string page_url,
                                              std::string body);

// The page bridge's key of the window's web view (what its core script holds).
std::string webview_key(const AppHandle& app, std::string_view label);

// Replaces the deep-link facility's current links; false without the facility.
bool set_current_deep_links(const AppHandle& app, std::optional<std::vector<url::Url>> links);
// A second launch hands over its arguments and working directory: the
// single-instance callback runs. False without the facility.
bool second_launch(const AppHandle& app, std::vector<std::string> arguments, std::string working_directory);
// Runs what is pending on the loop until nothing is.
void run_pending(const AppHandle& app);

std::optional<int> exit_request(const AppHandle& app);
const std::vector<TrayRecord>& trays(const AppHandle& app);
// A click on a menu item: the application's menu-event listeners run.
void click_menu_item(const AppHandle& app, std::string id);
// The notification area activates entry `entry` of the menu of tray `index`
// (in the order the trays were shown), as the port reports it.
void activate_tray_entry(const AppHandle& app, std::size_t index, std::size_t entry);

// The user chooses entry `entry` of the window's menu bar, or of the last
// context menu shown in it, as the port reports it.
void activate_menu_bar_entry(const AppHandle& app, std::string_view label, std::size_t entry);
void activate_popup_entry(const AppHandle& app, std::string_view label, std::size_t entry);
// A click on the icon of tray `index` (in the order the trays were shown).
void click_tray(const AppHandle& app, std::size_t index, TrayClick click);
// The memory that each web view's images, menus and trays may hold, from
// now on (64 MiB unless changed).
void set_page_memory_limit(const AppHandle& app, std::size_t bytes);

// The schemes registered for the user so far, the links handed to the
// default handler, and the opener's setting.
const std::vector<std::string>& registered_schemes(const AppHandle& app);
const std::vector<std::string>& opened_links(const AppHandle& app);
std::optional<bool> opener_intercepts_links(const AppHandle& app);

}  // namespace shell::test_port
