#pragma once
// A tray icon that a page made: a status-notifier item of its own beside the
// application's, shown by the port while the page's web view holds it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/shell/port/port.h"
#include "platform/shell/resources/menu_node.h"
#include "platform/shell/resources/menu_render.h"

namespace shell::resources {

// What a page tray counts against its web view's budget besides its texts.
inline constexpr std::size_t tray_record_bytes = 1024;

struct PageTray {
  std::string id;
  std::shared_ptr<const ImageResource> icon;
  NodePtr menu;  // a Menu or Submenu
  std::string tooltip;
  std::string title;
  bool visible = true;
  bool menu_on_left_click = true;
  // Meaningless for a status-notifier item: kept and answered only.
  bool icon_as_template = false;
  std::optional<std::string> temp_dir_path;
  std::optional<std::uint32_t> channel;  // the page's tray-event channel
  PageOwner owner;
  PortTray* native = nullptr;  // none where there is no notification area
  bool withdrawn = false;
  // The menu as last shown, which the port's activations refer to.
  MenuRendering shown_menu;
  Charge charge;
};

std::size_t tray_bytes(const PageTray& tray);

}  // namespace shell::resources
