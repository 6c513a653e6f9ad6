// The one symbol the desktop port library exports: its function table.

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/port_symbol.h"

// The extern "C" linkage keeps the name unmangled, so it matches port_symbol, the string under
// which the table is looked up.
extern "C" const shell::Port* sorbenta_desktop_port();

extern "C" const shell::Port* sorbenta_desktop_port() {
  using namespace shell::desktop;
  // A function-local static is built once, on the first call; C++ makes that build thread-safe,
  // and every call returns the address of the same table, which lives until the program exits.
  static const shell::Port port = [] {
    shell::Port table;
    table.start = start;
    table.run_loop = run_loop;
    table.quit_loop = quit_loop;
    table.call_on_main = call_on_main_loop;
    table.open_window = open_window;
    table.load_url = load_url;
    table.show = show;
    table.hide = hide;
    table.minimize = minimize;
    table.unminimize = unminimize;
    table.focus = focus;
    table.set_size = set_size;
    table.status = status;
    table.window_facts = window_facts;
    table.toggle_maximize = toggle_maximize;
    table.toggle_devtools = toggle_devtools;
    table.desktop_facts = desktop_facts;
    table.request_close = request_close;
    table.eval = eval;
    table.toggle_fullscreen = toggle_fullscreen;
    table.set_menu_bar = set_menu_bar;
    table.popup_menu = popup_menu;
    table.edit = edit;
    table.show_about = show_about;
    table.decode_image = decode_image;
    table.export_tray = export_tray;
    table.update_tray = update_tray;
    table.withdraw_tray = withdraw_tray;
    table.register_schemes = register_schemes;
    table.set_autostart = set_autostart;
    table.autostart_enabled = autostart_enabled;
    // This is the open_link.cpp version, which takes the port's pointer and launches the URL
    // without checking its scheme; opener.cpp's checking one is local to that file.
    table.open_with_default_handler = open_with_default_handler;
    return table;
  }();
  return &port;
}
