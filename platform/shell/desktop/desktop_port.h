#pragma once
// The desktop port's parts, one file each: the loop and web context
// (loop.cpp, web_context.cpp), windows with their web views
// (native_window.cpp) and their page message handler (page_message_handler.cpp),
// menus (native_menu.cpp builds them; menu_bar.cpp, popup_menu.cpp show
// them), editing commands (editing.cpp), the About dialog (about_dialog.cpp),
// image decoding (image_decoding.cpp), the monitors, pointer and theme
// (desktop_facts.cpp),
// the tray (tray.cpp), the link-scheme handler (link_schemes.cpp), the log-in
// start entry (autostart.cpp) and the default handler (open_link.cpp).
// port.cpp puts them in the one record the library exports.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/shell/port/port.h"

namespace shell::desktop {

Result<> start(void* self, PortStart start);
void run_loop(void* self);
void quit_loop(void* self);
void call_on_main_loop(void* self, std::function<void()> call);

Result<PortWindow*> open_window(void* self, const WindowSpec& spec, WindowSignals signals);
Result<> load_url(PortWindow* window, std::string_view url);
Result<> show(PortWindow* window);
Result<> hide(PortWindow* window);
Result<> minimize(PortWindow* window);
Result<> unminimize(PortWindow* window);
Result<> focus(PortWindow* window);
Result<> set_size(PortWindow* window, double inner_width, double inner_height);
Result<WindowStatus> status(PortWindow* window);
Result<WindowFacts> window_facts(PortWindow* window);
Result<> toggle_maximize(PortWindow* window);
Result<> toggle_devtools(PortWindow* window);
Result<DesktopFacts> desktop_facts(void* self);
Result<> request_close(PortWindow* window);
Result<> eval(PortWindow* window, std::string_view script);
Result<> toggle_fullscreen(PortWindow* window);

Result<> set_menu_bar(PortWindow* window, const MenuSpec* menu, MenuActivated on_activated);
Result<> popup_menu(PortWindow* window, const MenuSpec& menu, std::optional<MenuPosition> at,
                    MenuActivated on_activated);
Result<> edit(PortWindow* window, EditCommand command);
Result<> show_about(PortWindow* window, const AboutSpec& about);

Result<Image> decode_image(void* self, std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes);

Result<PortTray*> export_tray(void* self, const TraySpec& spec, TraySignals signals);
Result<> update_tray(PortTray* tray, const TraySpec& spec);
void withdraw_tray(PortTray* tray);

Result<> register_schemes(void* self, const SchemeHandler& handler);
Result<> set_autostart(void* self, const AutostartEntry& entry, bool enabled);
Result<bool> autostart_enabled(void* self, const AutostartEntry& entry);
void open_with_default_handler(void* self, std::string_view url);

}  // namespace shell::desktop
