#pragma once
// The shell's shared types: the application and window handles, facilities,
// the application, window and tray builders with their defaults, events,
// what the desktop tells of windows and monitors, and menus. Plain values;
// the operations on them live with their concern (startup/, app/, windows/,
// tray/), implemented once over a narrow port (platform/shell/port/port.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/runtime/error.h"
#include "platform/shell/types/context.h"
#include "platform/url/url.h"

namespace shell {

// ---------------------------------------------------------------- handles
struct AppState;     // platform/shell/app/state.h
struct WindowState;  // platform/shell/app/state.h
struct Backend;      // platform/shell/port/backend.h
struct EarlyClaim;   // platform/shell/facilities/single_instance_record.h
struct Port;         // platform/shell/port/port.h

// Cheap, copyable handles; copies refer to the same application or window.
struct AppHandle {
  std::shared_ptr<AppState> state;
};
struct WindowHandle {
  std::shared_ptr<WindowState> state;
};

// ---------------------------------------------------------------- facilities
// A facility (plug-in) of the shell, registered under its name. Made by the
// facility constructors in platform/shell/facilities/facilities.h.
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

// ---------------------------------------------------------------- events
struct Event {
  std::uint32_t id = 0;
  std::string payload;  // JSON text
};
using EventListener = std::function<void(const Event&)>;

bool is_valid_event_name(std::string_view name);  // letters, digits, '-', '/', ':', '_'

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

struct WindowStatus {
  bool visible = false;
  bool minimized = false;
  bool focused = false;
  double inner_width = 0;
  double inner_height = 0;
};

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

// ---------------------------------------------------------------- menus and tray
struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;
};

struct Menu {
  std::vector<MenuItem> items;
};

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

}  // namespace shell
