#pragma once
// The narrow port between the shell's shared part and a toolkit: the few
// primitives a toolkit must give. The shared part (app/, windows/, pages/,
// facilities/ and the rooms beside them) keeps every record (windows and
// labels, events, facilities, deep links, exit clean-up) and calls these for
// what only the toolkit can do.
//
// Two ports implement it: the desktop port (GTK 3 + WebKitGTK, a shared
// library loaded at run time, platform/shell/desktop) and the recording test
// port (platform/shell/test_port). A port is a plain record of function
// pointers; `self` is the port's own data, handed back to the calls that
// need it. Everything here runs on the main thread, and every callback the
// shared part hands in returns normally (it guards itself).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/runtime/error.h"
#include "platform/shell/types/context.h"
#include "platform/shell/types/shell_types.h"
#include "platform/shell/web_profile/web_profile.h"

namespace shell {

struct PortWindow;  // a window with its web view, owned by the port
struct PortTray;    // a tray icon shown by the port

// One answer of the application's own page scheme.
struct OwnPageReply {
  std::vector<std::uint8_t> body;
  std::string content_type;
  std::optional<std::string> content_security_policy;
};

struct PortStart {
  std::string own_page_scheme;
  // The page at `path` of the own page scheme, or none (not found).
  std::function<std::optional<OwnPageReply>(std::string_view path)> serve_own_page;
  // Where the web views keep their website data and cache, across runs; or
  // why there is no such place. The port makes the folders (private) when
  // the first window is built, and a failure there is that window's error.
  Result<WebProfileFolders> web_profile;
  // The desktop session asks the program to end (SIGTERM): called from the
  // loop, it ends the program through the normal exit, with code 0.
  std::function<void()> end_of_session;
};

struct WindowSpec {
  std::string label;  // the web view's label: the window's
  std::string title;
  double inner_width = 800.0;
  double inner_height = 600.0;
  std::optional<double> min_inner_width;
  std::optional<double> min_inner_height;
  std::optional<Image> icon;
  // Injected in the main frame only, at document start, in this order.
  std::vector<std::string> page_scripts;
};

// A message that a page posted to the web view's one page message handler.
struct PageMessage {
  std::string body;
  // The web view's current main-frame document URL, as the toolkit reports it.
  std::string page_url;
  // Answers the page once; may be called later, on the main thread. A reply
  // never given is released safely when the last copy goes.
  std::function<void(std::string reply)> reply;
};

struct WindowSignals {
  // A top-level navigation, first load included; true lets it go.
  std::function<bool(std::string_view url)> navigation;
  // A close request (close button, window manager, request_close); true: prevented.
  std::function<bool()> close_requested;
  // Every other window event; `destroyed` comes last, and the PortWindow
  // must not be used once it has come.
  std::function<void(WindowEvent::Kind)> event;
  std::function<void(PageMessage)> page_message;
  // The web view's main frame committed to a new document.
  std::function<void()> document_changed;
};

// ------------------------------------------------------------ menus
// A key combination that activates a menu item: modifiers and one key, the
// key named as X keysyms are ("a", "F5", "Return", "plus", "BackSpace").
struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;
};

enum class MenuEntryKind { item, check, separator, submenu };

// One entry of a menu as a port shows it. The entries of a menu are numbered
// in depth-first order from 0, a submenu before its children: the number
// that an activation reports.
struct MenuEntrySpec {
  MenuEntryKind kind = MenuEntryKind::item;
  std::string text;  // shown as it is: no mnemonics
  bool enabled = true;
  bool checked = false;  // check entries
  std::optional<Accelerator> accelerator;
  std::optional<Image> icon;             // items
  std::vector<MenuEntrySpec> children;  // submenus
};

struct MenuSpec {
  std::vector<MenuEntrySpec> entries;
};

// Called with the number of the activated entry, from the loop, after the
// menu has closed; a check entry does not change its own mark: the shared
// part decides it and shows the menu again.
using MenuActivated = std::function<void(std::size_t entry)>;

// The number of entries of `entries` and all their descendants.
inline std::size_t count_menu_entries(const std::vector<MenuEntrySpec>& entries) {
  std::size_t count = entries.size();
  for (const MenuEntrySpec& entry : entries) count += count_menu_entries(entry.children);
  return count;
}

// A position in a window's web view, in physical pixels.
struct MenuPosition {
  double x = 0.0;
  double y = 0.0;
};

// The editing commands of the predefined menu items, run in a web view.
enum class EditCommand { copy, cut, paste, select_all, undo, redo };

// What the About dialog shows.
struct AboutSpec {
  std::string name;
  std::string version;
};

// ------------------------------------------------------------ tray
struct TraySpec {
  std::string id;
  std::string tooltip;
  std::string title;  // empty: the tooltip stands for it
  std::optional<Image> icon;
  bool visible = true;
  bool menu_on_left_click = true;
  MenuSpec menu;
};

// A click on the tray icon itself, where the notification area reports one.
struct TrayClick {
  enum class Button { left, middle, right };
  Button button = Button::left;
  std::int32_t x = 0;  // on the desktop, physical pixels
  std::int32_t y = 0;
};

struct TraySignals {
  MenuActivated menu_activated;
  std::function<void(TrayClick)> clicked;  // may be empty
};

// The link-scheme handler that the desktop starts this program for.
struct SchemeHandler {
  std::string entry_name;    // "<identifier>.desktop"
  std::string display_name;
  std::vector<std::string> schemes;
};

// The log-in start entry.
struct AutostartEntry {
  std::string entry_name;  // "<identifier>.desktop"
  std::string display_name;
  std::vector<std::string> extra_arguments;
};

struct Port {
  std::size_t record_size = sizeof(Port);  // a port built from other sources is refused
  void* self = nullptr;

  // ------------------------------------------------------------ loop
  // Opens the toolkit (display, web context, the own page scheme).
  Result<> (*start)(void* self, PortStart start) = nullptr;
  // Runs the loop until quit_loop (the recording port: until nothing is pending).
  void (*run_loop)(void* self) = nullptr;
  void (*quit_loop)(void* self) = nullptr;
  // Calls `call` from the loop, on the main thread, once.
  void (*call_on_main)(void* self, std::function<void()> call) = nullptr;

  // ------------------------------------------------------------ windows
  // Builds and shows the window with its web view; nothing is loaded yet.
  Result<PortWindow*> (*open_window)(void* self, const WindowSpec& spec, WindowSignals signals) = nullptr;
  Result<> (*load_url)(PortWindow* window, std::string_view url) = nullptr;
  Result<> (*show)(PortWindow* window) = nullptr;
  Result<> (*hide)(PortWindow* window) = nullptr;
  Result<> (*minimize)(PortWindow* window) = nullptr;
  Result<> (*unminimize)(PortWindow* window) = nullptr;
  // Brings the window forward as the desktop's "present" does: shown,
  // restored and given the keyboard focus.
  Result<> (*focus)(PortWindow* window) = nullptr;
  // Inner size in logical pixels; the minimum size limits it.
  Result<> (*set_size)(PortWindow* window, double inner_width, double inner_height) = nullptr;
  Result<WindowStatus> (*status)(PortWindow* window) = nullptr;
  // The window's state as the desktop reports it, in physical pixels.
  Result<WindowFacts> (*window_facts)(PortWindow* window) = nullptr;
  // Maximises the window, or restores it when it is maximised; a window that
  // can't be resized stays as it is.
  Result<> (*toggle_maximize)(PortWindow* window) = nullptr;
  // Opens or closes the web view's developer tools; an error where the port
  // was built without them.
  Result<> (*toggle_devtools)(PortWindow* window) = nullptr;
  // Asks the window to close as its close button does: offered to
  // close_requested first, destroyed unless prevented.
  Result<> (*request_close)(PortWindow* window) = nullptr;
  // Evaluates a script in the web view's main frame; no result is awaited.
  Result<> (*eval)(PortWindow* window, std::string_view script) = nullptr;
  // Makes the window fill the screen, or restores it when it does.
  Result<> (*toggle_fullscreen)(PortWindow* window) = nullptr;

  // ------------------------------------------------------------ menus
  // Puts `menu` as the window's menu bar above its web view, in place of
  // any; none takes the bar away.
  Result<> (*set_menu_bar)(PortWindow* window, const MenuSpec* menu, MenuActivated on_activated) = nullptr;
  // Shows `menu` as a context menu of the window at `at` (in its web view),
  // or at the pointer; returns at once. A menu closed without a choice
  // reports nothing.
  Result<> (*popup_menu)(PortWindow* window, const MenuSpec& menu, std::optional<MenuPosition> at,
                         MenuActivated on_activated) = nullptr;
  // Runs an editing command in the window's web view.
  Result<> (*edit)(PortWindow* window, EditCommand command) = nullptr;
  // Shows the application's About dialog over the window.
  Result<> (*show_about)(PortWindow* window, const AboutSpec& about) = nullptr;

  // ------------------------------------------------------------ images
  // Decodes an image file's bytes (PNG, JPEG, ICO and the other formats the
  // toolkit reads) to RGBA rows, top to bottom, alpha not premultiplied. An
  // error for anything else, and for a picture whose RGBA would take more
  // than `max_rgba_bytes`; the error never quotes the bytes.
  Result<Image> (*decode_image)(void* self, std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) = nullptr;

  // ------------------------------------------------------------ desktop facts
  // The monitors, the pointer's position and the theme.
  Result<DesktopFacts> (*desktop_facts)(void* self) = nullptr;

  // ------------------------------------------------------------ tray
  // Shows the tray icon. None (and no error) where there is no notification
  // area to show it in.
  Result<PortTray*> (*export_tray)(void* self, const TraySpec& spec, TraySignals signals) = nullptr;
  // Shows the icon as `spec` now says (its id stays).
  Result<> (*update_tray)(PortTray* tray, const TraySpec& spec) = nullptr;
  void (*withdraw_tray)(PortTray* tray) = nullptr;

  // ------------------------------------------------------------ desktop
  Result<> (*register_schemes)(void* self, const SchemeHandler& handler) = nullptr;
  Result<> (*set_autostart)(void* self, const AutostartEntry& entry, bool enabled) = nullptr;
  Result<bool> (*autostart_enabled)(void* self, const AutostartEntry& entry) = nullptr;
  // Opens a URL with the desktop's default handler; nothing is awaited.
  void (*open_with_default_handler)(void* self, std::string_view url) = nullptr;
};

}  // namespace shell
