// Which monitor holds a point or a window: two monitors side by side, the
// second at a negative offset below, with edges, gaps and NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/shell/core/monitor_lookup.h"

namespace {

// The left monitor sits at the origin and is 1920×1080. The right one starts at (1920, 200) and is
// 1280×1024, so it covers x 1920..3199 and y 200..1223.
shell::DesktopFacts two_monitors() {
  shell::DesktopFacts desktop;
  shell::MonitorFacts left;
  left.size = {1920, 1080};
  shell::MonitorFacts right;
  right.position = {1920, 200};
  right.size = {1280, 1024};
  desktop.monitors = {left, right};
  return desktop;
}

constexpr std::optional<std::size_t> none = std::nullopt;

TEST(MonitorLookup, APointBelongsToTheMonitorThatHoldsIt) {
  const auto desktop = two_monitors();
  struct Case {
    double x, y;
    std::optional<std::size_t> monitor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // (1919.5, 1079.5) stays on the left monitor because right and bottom edges are excluded. (1920,
  // 199) lies just above the right monitor, and (3199, 1223) is its last pixel. x 3200 and y 1224
  // fall outside it, and NaN and infinity match no monitor.
  for (const Case& c : {Case{0, 0, 0}, Case{1919.5, 1079.5, 0}, Case{1920, 200, 1}, Case{1920, 199, none},
                        Case{3199, 1223, 1}, Case{3200, 500, none}, Case{-1, 0, none}, Case{2000, 1224, none},
                        Case{nan, 0, none}, Case{0, nan, none}, Case{INFINITY, 0, none}}) {
    EXPECT_EQ(shell::core::monitor_at_point(desktop, c.x, c.y), c.monitor) << c.x << "," << c.y;
  }
  EXPECT_EQ(shell::core::monitor_at_point(shell::DesktopFacts{}, 0, 0), none);
}

TEST(MonitorLookup, AWindowBelongsToTheMonitorItCoversMost) {
  const auto desktop = two_monitors();
  const auto window_at = [](std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    shell::WindowFacts window;
    window.outer_position = {x, y};
    window.outer_size = {width, height};
    return window;
  };
  struct Case {
    shell::WindowFacts window;
    std::optional<std::size_t> monitor;
  };
  // At (1800, 300, 800×600) the window overlaps the left monitor by 120×600 = 72000 and the right
  // by 680×600 = 408000, so it belongs to 1. At x 1500 the overlaps are 420×600 = 252000 against
  // 380×600 = 228000, so it belongs to 0. The window at (-500, -400) overlaps the left monitor by
  // 100×100. The last case starts past every monitor, and its extent fits in 64 bits.
  for (const Case& c : {Case{window_at(100, 100, 800, 600), 0}, Case{window_at(1800, 300, 800, 600), 1},
                        Case{window_at(1500, 300, 800, 600), 0}, Case{window_at(-500, -400, 600, 500), 0},
                        Case{window_at(-5000, 0, 800, 600), none}, Case{window_at(100, 100, 0, 0), none},
                        Case{window_at(std::numeric_limits<std::int32_t>::max(), 0, 4000000000u, 10), none}}) {
    EXPECT_EQ(shell::core::monitor_of_window(desktop, c.window), c.monitor)
        << c.window.outer_position.x << "," << c.window.outer_position.y;
  }
}

}  // namespace
