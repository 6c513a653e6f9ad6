/*
 * Scans the desktop's monitor list in order. A point goes to the first monitor that contains it
 * under half-open bounds. A window goes to the monitor with the largest intersection area, which
 * is computed in 64 bits so that large positions and sizes cannot overflow.
 */
#include "platform/shell/core/monitor_lookup.h"

#include <algorithm>
#include <cstdint>

namespace shell::core {
namespace {

// Extents in 64 bits: a position plus a size never overflows.
std::int64_t overlap(std::int64_t start_a, std::int64_t length_a, std::int64_t start_b, std::int64_t length_b) {
  // The length of the intersection of two intervals, clamped to zero when they are apart. For
  // example, 1800+800 against 1920+1280 gives min(2600, 3200) - 1920 = 680.
  return std::max<std::int64_t>(0, std::min(start_a + length_a, start_b + length_b) - std::max(start_a, start_b));
}

}  // namespace

std::optional<std::size_t> monitor_at_point(const DesktopFacts& desktop, double x, double y) {
  for (std::size_t i = 0; i < desktop.monitors.size(); ++i) {
    const MonitorFacts& monitor = desktop.monitors[i];
    const double left = monitor.position.x;
    const double top = monitor.position.y;
    // NaN fails every comparison: no monitor holds it.
    if (x >= left && x < left + monitor.size.width && y >= top && y < top + monitor.size.height) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> monitor_of_window(const DesktopFacts& desktop, const WindowFacts& window) {
  std::optional<std::size_t> best;
  // Starting at zero with a strict comparison means an overlap of zero area never wins, and ties
  // keep the earlier monitor.
  std::int64_t best_area = 0;
  for (std::size_t i = 0; i < desktop.monitors.size(); ++i) {
    const MonitorFacts& monitor = desktop.monitors[i];
    const std::int64_t area =
        overlap(window.outer_position.x, window.outer_size.width, monitor.position.x, monitor.size.width) *
        overlap(window.outer_position.y, window.outer_size.height, monitor.position.y, monitor.size.height);
    if (area > best_area) {
      best = i;
      best_area = area;
    }
  }
  return best;
}

}  // namespace shell::core
