// The desktop around the windows, as GDK reports it: the monitors with their
// work areas, the pointer's position and the GTK theme's light or dark look.
// GDK gives logical pixels; each monitor's scale factor makes them physical.

#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/shell/desktop/desktop_port.h"

namespace shell::desktop {
namespace {

// Rounds to the nearest pixel; for example (101, 50) at scale 2 gives (202, 100).
PhysicalPosition scaled_position(int x, int y, double scale) {
  return {static_cast<std::int32_t>(std::lround(x * scale)), static_cast<std::int32_t>(std::lround(y * scale))};
}

// Negative sizes clamp to 0 before scaling, so the unsigned cast never sees a negative value.
PhysicalSize scaled_size(int width, int height, double scale) {
  return {static_cast<std::uint32_t>(std::lround(std::max(0, width) * scale)),
          static_cast<std::uint32_t>(std::lround(std::max(0, height) * scale))};
}

// Geometry and work area are both scaled by this monitor's own factor; a 1920 by 1080 logical
// monitor at scale 2 reports 3840 by 2160.
MonitorFacts monitor_facts(GdkMonitor* monitor) {
  const double scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  MonitorFacts facts{.name = std::nullopt,
                     .position = scaled_position(geometry.x, geometry.y, scale),
                     .size = scaled_size(geometry.width, geometry.height, scale),
                     .work_area_position = scaled_position(work_area.x, work_area.y, scale),
                     .work_area_size = scaled_size(work_area.width, work_area.height, scale),
                     .scale_factor = scale};
  // The model becomes the name only when GDK gives a non-empty one; otherwise the name stays
  // unset.
  if (const char* model = gdk_monitor_get_model(monitor); model != nullptr && *model != '\0') facts.name = model;
  return facts;
}

// Compares the last five characters without regard to ASCII case, so "Adwaita-Dark" counts; names
// shorter than the suffix never do.
bool ends_with_dark(std::string_view name) {
  constexpr std::string_view suffix = "-dark";
  if (name.size() < suffix.size()) return false;
  const std::string_view end = name.substr(name.size() - suffix.size());
  return g_ascii_strncasecmp(end.data(), suffix.data(), suffix.size()) == 0;
}

// Dark when the settings prefer the dark variant, or the theme in force is a
// dark one: GTK_THEME ("Name" or "Name:dark") overrides the theme setting.
Theme current_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  // Without settings the look is taken as light.
  if (settings == nullptr) return Theme::light;
  gboolean prefer_dark = FALSE;
  g_autofree char* theme_name = nullptr;
  // Both properties come in one call; theme_name is freed by g_autofree.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
  if (prefer_dark) return Theme::dark;
  if (const char* forced = std::getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
    const std::string_view value = forced;
    const std::size_t colon = value.find(':');
    // Only the variant after the colon decides: "Adwaita:dark" is dark, while "Adwaita-dark:light"
    // is light.
    if (colon != std::string_view::npos) return value.substr(colon + 1) == "dark" ? Theme::dark : Theme::light;
    // Without a colon the name itself is tested, so "Adwaita-dark" is dark.
    return ends_with_dark(value) ? Theme::dark : Theme::light;
  }
  return theme_name != nullptr && ends_with_dark(theme_name) ? Theme::dark : Theme::light;
}

}  // namespace

Result<DesktopFacts> desktop_facts(void*) {
  GdkDisplay* display = gdk_display_get_default();
  // Without an open display there are no monitors to report, so this is an error.
  if (display == nullptr) return fail("no display is open");
  DesktopFacts facts;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    // The index is taken before the push, so it is the one the primary monitor receives; skipped
    // null monitors don't shift it. When no monitor matches, primary keeps its default.
    if (monitor == primary) facts.primary = facts.monitors.size();
    facts.monitors.push_back(monitor_facts(monitor));
  }
  // The cursor is filled in only when both a seat and a pointer device exist.
  if (GdkSeat* seat = gdk_display_get_default_seat(display); seat != nullptr) {
    if (GdkDevice* pointer = gdk_seat_get_pointer(seat); pointer != nullptr) {
      int x = 0;
      int y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      GdkMonitor* under = gdk_display_get_monitor_at_point(display, x, y);
      // The logical pointer position is scaled by the factor of the monitor under it, or left as
      // it is when no monitor is there.
      facts.cursor = scaled_position(x, y, under != nullptr ? gdk_monitor_get_scale_factor(under) : 1.0);
    }
  }
  facts.theme = current_theme();
  return facts;
}

}  // namespace shell::desktop
