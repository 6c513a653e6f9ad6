#include "tools/icongen/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace icongen {
namespace {

// The drawing in unit coordinates: x to the right, y downward, the icon
// spanning [0, 1] on both axes.
struct Ring {
  double cx, cy;
  std::array<std::uint32_t, 3> colour;
};
constexpr Ring amber{0.635, 0.365, {255, 176, 32}};
constexpr Ring cyan{0.365, 0.635, {18, 196, 224}};
constexpr double ring_radius = 0.215;      // to the middle of the band
constexpr double band_half_width = 0.06;
constexpr double dot_radius = 0.07;
// Where one ring passes under the other it stops this far short of the upper
// band, so that the crossing reads as one ring behind the other.
constexpr double crossing_gap = 0.03;

double distance_to(const Ring& ring, double x, double y) { return std::hypot(x - ring.cx, y - ring.cy); }

bool on_band(const Ring& ring, double x, double y, double margin = 0.0) {
  return std::abs(distance_to(ring, x, y) - ring_radius) <= band_half_width + margin;
}

bool on_dot(const Ring& ring, double x, double y) { return distance_to(ring, x, y) <= dot_radius; }

// The ring on top at a point where the two bands cross: the amber ring in
// the upper-left crossing, the cyan ring in the lower-right one, so that the
// rings interlock.
const Ring& upper_ring_at(double x, double y) { return x + y < 1.0 ? amber : cyan; }

// The colour of the drawing at one sample point, or none.
const Ring* paint_at(double x, double y) {
  if (on_dot(amber, x, y)) return &amber;
  if (on_dot(cyan, x, y)) return &cyan;
  const bool on_amber = on_band(amber, x, y);
  const bool on_cyan = on_band(cyan, x, y);
  if (!on_amber && !on_cyan) return nullptr;
  const Ring& upper = upper_ring_at(x, y);
  const Ring& lower = &upper == &amber ? cyan : amber;
  if (on_band(upper, x, y)) return &upper;
  // Only the lower ring is here: leave a gap beside the upper ring's band.
  if (on_band(upper, x, y, crossing_gap)) return nullptr;
  return &lower;
}

}  // namespace

std::vector<std::uint8_t> render_icon(std::uint32_t size) {
  // At least 64 samples a pixel, more for small sizes where each one counts.
  const std::uint32_t grid = std::max<std::uint32_t>(8, 256 / std::max<std::uint32_t>(size, 1));
  const std::uint32_t samples = grid * grid;
  std::vector<std::uint8_t> pixels(std::size_t{size} * size * 4, 0);
  for (std::uint32_t py = 0; py < size; ++py) {
    for (std::uint32_t px = 0; px < size; ++px) {
      std::uint32_t covered = 0;
      std::array<std::uint32_t, 3> sum{};
      for (std::uint32_t sy = 0; sy < grid; ++sy) {
        for (std::uint32_t sx = 0; sx < grid; ++sx) {
          const double x = (px + (sx + 0.5) / grid) / size;
          const double y = (py + (sy + 0.5) / grid) / size;
          const Ring* ring = paint_at(x, y);
          if (!ring) continue;
          ++covered;
          for (int c = 0; c < 3; ++c) sum[c] += ring->colour[c];
        }
      }
      if (covered == 0) continue;
      std::uint8_t* out = &pixels[(std::size_t{py} * size + px) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + covered / 2) / covered);
      out[3] = static_cast<std::uint8_t>((peak_alpha * covered + samples / 2) / samples);
      if (out[3] == 0) out[3] = 1;  // a touched pixel is never fully transparent
    }
  }
  return pixels;
}

}  // namespace icongen
