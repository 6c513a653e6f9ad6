#pragma once
// Which monitor holds a point or a window, from the desktop's list of
// monitors in physical pixels. Used by the page's monitor queries, so that
// both ports answer them the same way.

#include <cstddef>
#include <optional>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

// The first monitor whose area holds the point (its left and top edges
// included, its right and bottom edges not); none when no monitor does.
std::optional<std::size_t> monitor_at_point(const DesktopFacts& desktop, double x, double y);

// The monitor that shares the largest area with the window's outer frame
// (the first of equals); none when the window lies on no monitor.
std::optional<std::size_t> monitor_of_window(const DesktopFacts& desktop, const WindowFacts& window);

}  // namespace shell::core
