/*
 * Builds the JSON that pages receive for window positions and sizes, monitors and the theme,
 * straight from the shell's desktop types.
 */
#include "platform/shell/pages/window_json.h"

#include "platform/text/utf8.h"

namespace shell::commands {

using bridge::Json;

Json position_json(const PhysicalPosition& position) { return Json{{"x", position.x}, {"y", position.y}}; }

Json size_json(const PhysicalSize& size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json monitor_json(const MonitorFacts& monitor) {
  // A monitor's name comes from the desktop: only UTF-8 text reaches a page.
  Json name = nullptr;
  // A missing name, or one that is not valid UTF-8, is sent as null.
  if (monitor.name && text::is_valid_utf8(*monitor.name)) name = *monitor.name;
  return Json{{"name", std::move(name)},
              {"position", position_json(monitor.position)},
              {"size", size_json(monitor.size)},
              {"scaleFactor", monitor.scale_factor},
              {"workArea", Json{{"position", position_json(monitor.work_area_position)},
                                {"size", size_json(monitor.work_area_size)}}}};
}

Json theme_json(const std::optional<Theme>& theme) {
  if (!theme) return nullptr;
  // Any theme other than dark is sent as "light".
  return *theme == Theme::dark ? "dark" : "light";
}

}  // namespace shell::commands
