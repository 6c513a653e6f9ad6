#pragma once
// The web-view application shell: application builder and event loop, app
// and window handles, windows with their web views, window and application
// events, menus and the tray. Implemented once over a narrow port
// (platform/shell/port.h); the builder's backend says which port: the
// desktop (GTK 3 + WebKitGTK, loaded at run time) or the recording test port.
//
// Everything here is called on the main (event-loop) thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/context.h"
#include "platform/shell/error.h"
#include "platform/url/url.h"

namespace shell {

// ---------------------------------------------------------------- handles
struct AppState;     // platform/shell/state.h
struct WindowState;  // platform/shell/state.h
struct Backend;      // platform/shell/backend.h
struct EarlyClaim;   // platform/shell/single_instance_record.h
struct Port;         // platform/shell/port.h

// Cheap, copyable handles; copies refer to the same application or window.
struct AppHandle {
  std::shared_ptr<AppState> state;
};
struct WindowHandle {
  std::shared_ptr<WindowState> state;
};

// ---------------------------------------------------------------- facilities
// A facility (plug-in) of the shell, registered under its name. Made by the
// facility constructors in platform/shell/facilities.h.
struct Facility {
  std::string name;
  // Runs when the application is built (in the order appended), or at once
  // when the facility is added to the running application.
  std::function<Result<>(AppHandle)> initialize;
  // Scripts the facility adds to every page, before the page's own.
  std::vector<std::string> page_scripts;
};

// ---------------------------------------------------------------- builder
using SetupHook = std::function<Result<>(AppHandle)>;

struct AppBuilder {
  std::vector<Facility> facilities;
  SetupHook setup;  // called once, on the main thread, when the loop is ready
  std::vector<std::string> arguments;      // the process's arguments, program path first
  std::shared_ptr<const Backend> backend;  // what the application runs on
  std::shared_ptr<EarlyClaim> early_claim;  // see claim_single_instance_early
  std::shared_ptr<const Port> loaded_port;  // see load_port_early
};

AppBuilder app_builder_default();
void append_facility(AppBuilder& builder, Facility facility);
void set_setup_hook(AppBuilder& builder, SetupHook hook);

// Builds the application from the builder and the context and runs its event
// loop. Initialises the facilities in order (a second launch ends inside the
// single-instance facility with exit code 0), then loads the backend's port
// (a port that can't be loaded ends the start with exit code 101) and calls
// the setup hook; a failing setup is the fatal stop "Failed to setup app: " +
// error. The loop ends the process with the exit code that was asked for.
// Returns an error of building or running; success only when the loop ended
// without an exit being asked for (the recording port's loop does).
Result<> build_and_run(AppBuilder builder, AppContext context);

// Loads the backend's port now rather than in build_and_run, so that loading
// it overlaps other start-up work; a port that can't be loaded ends the start
// with a message and exit code 101. Call it once this launch is known to be
// the first instance (see claim_single_instance_early).
void load_port_early(AppBuilder& builder);

// ---------------------------------------------------------------- running app
// Adds a facility to the running application: it is initialised at once.
Result<> add_facility(const AppHandle& app, Facility facility);
bool has_facility(const AppHandle& app, std::string_view name);
const AppContext& context(const AppHandle& app);
// The process's arguments as the builder was given them, program path first.
const std::vector<std::string>& launch_arguments(const AppHandle& app);
// The context's default window icon, or none.
std::optional<Image> default_window_icon(const AppHandle& app);
// Asks the event loop to end; the exit clean-up runs (tray removed,
// single-instance claim given up) and the process ends with `code`.
void exit_app(const AppHandle& app, int code);

// ---------------------------------------------------------------- events
struct Event {
  std::uint32_t id = 0;
  std::string payload;  // JSON text
};
using EventListener = std::function<void(const Event&)>;

bool is_valid_event_name(std::string_view name);  // letters, digits, '-', '/', ':', '_'
// Listens to events of `name` targeted at the application; the listener id.
std::uint32_t listen(const AppHandle& app, std::string_view name, EventListener listener);
// Calls every listener of `name` at once, on this thread, before returning.
void emit(const AppHandle& app, std::string_view name, std::string payload);

// ---------------------------------------------------------------- windows
// The scheme under which the shell serves the application's own pages, from
// the context's assets: app://localhost/<path>.
inline constexpr std::string_view own_page_scheme = "app";

using NavigationFilter = std::function<bool(const url::Url&)>;

struct WindowBuilder {
  std::string label;
  url::Url url;  // an outside URL
  std::string title;
  double inner_width = 800.0;
  double inner_height = 600.0;
  std::optional<double> min_inner_width;
  std::optional<double> min_inner_height;
  NavigationFilter navigation_filter;  // every top-level navigation, first load included
  std::optional<Image> icon;           // none: the default window icon
};

WindowBuilder window_builder(std::string label, url::Url outside_url);
Result<WindowHandle> build_window(const AppHandle& app, WindowBuilder builder);
std::optional<WindowHandle> find_window(const AppHandle& app, std::string_view label);
std::string_view window_label(const WindowHandle& window);

// A close request; preventing it keeps the window open once every handler
// has returned.
struct CloseRequest {
  std::shared_ptr<bool> prevented;
};
void prevent_close(const CloseRequest& request);

struct WindowEvent {
  enum class Kind : std::uint8_t {
    close_requested, resized, moved, focused, unfocused, scale_changed,
    theme_changed, drag_drop, destroyed,
  };
  Kind kind;
  CloseRequest close;  // set for close_requested
};
using WindowEventHandler = std::function<void(const WindowEvent&)>;
std::uint32_t on_window_event(const WindowHandle& window, WindowEventHandler handler);

// Carried out at once on the main thread; a destroyed window is an error.
Result<> show(const WindowHandle& window);
Result<> hide(const WindowHandle& window);
Result<> minimize(const WindowHandle& window);
Result<> unminimize(const WindowHandle& window);
Result<> set_focus(const WindowHandle& window);
// The inner size in logical pixels, kept within the window's minimum size.
Result<> set_size(const WindowHandle& window, double inner_width, double inner_height);

struct WindowStatus {
  bool visible = false;
  bool minimized = false;
  bool focused = false;
  double inner_width = 0;
  double inner_height = 0;
};
Result<WindowStatus> window_status(const WindowHandle& window);

// Positions and sizes in physical pixels: logical pixels times the scale
// factor of the window or monitor they belong to.
struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the desktop tells of a window and its web view. "Inner" is the
// window's content area, "outer" the window with its frame. The web view's
// position is within the content area.
struct WindowFacts {
  std::string title;
  PhysicalPosition inner_position;
  PhysicalPosition outer_position;
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  PhysicalPosition webview_position;
  PhysicalSize webview_size;
  double scale_factor = 1.0;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool visible = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool enabled = true;
  bool always_on_top = false;
};
Result<WindowFacts> window_facts(const WindowHandle& window);

struct MonitorFacts {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1.0;
};

enum class Theme : std::uint8_t { light, dark };

// The desktop around the windows: its monitors (the primary one by index,
// when the desktop names one), the pointer's position and the theme.
struct DesktopFacts {
  std::vector<MonitorFacts> monitors;
  std::optional<std::size_t> primary;
  PhysicalPosition cursor;
  std::optional<Theme> theme;
};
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

// ---------------------------------------------------------------- menus and tray
struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;
};
Result<MenuItem> menu_item(const AppHandle& app, std::string id, std::string text, bool enabled,
                           std::optional<std::string> accelerator);

struct Menu {
  std::vector<MenuItem> items;
};
Result<Menu> menu_with_items(const AppHandle& app, std::vector<MenuItem> items);

struct MenuEvent {
  std::string id;  // the clicked item's id
};
using MenuEventHandler = std::function<void(const AppHandle&, const MenuEvent&)>;

struct TrayBuilder {
  std::string id;
  std::optional<std::string> tooltip;
  std::optional<Menu> menu;
  bool menu_on_left_click = true;
  MenuEventHandler on_menu_event;  // joins the application's menu-event listeners
  std::optional<Image> icon;
};
TrayBuilder tray_builder(std::string id);
// Gives the builder the icon; an image that can't be turned into a tray icon
// is an error and leaves the builder unchanged.
Result<> tray_set_icon(TrayBuilder& builder, Image icon);
// Shows the tray icon and registers it with the application.
Result<> tray_build(const AppHandle& app, TrayBuilder builder);

}  // namespace shell
