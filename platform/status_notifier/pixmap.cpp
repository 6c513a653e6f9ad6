/*
 * Turns RGBA pixels into the convention's ARGB by moving each pixel's fourth byte to the front. It
 * first checks that both sides are non-zero and fit an int32, and that the buffer holds exactly
 * width × height pixels; otherwise it returns none.
 */
#include <limits>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

std::optional<Pixmap> pixmap_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height) {
  constexpr std::uint32_t largest = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > largest || height > largest) return std::nullopt;
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > rgba.size() / 4 || pixels * 4 != rgba.size()) return std::nullopt;
  Pixmap pixmap{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), {}};
  pixmap.argb.resize(rgba.size());
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    pixmap.argb[i] = rgba[i + 3];
    pixmap.argb[i + 1] = rgba[i];
    pixmap.argb[i + 2] = rgba[i + 1];
    pixmap.argb[i + 3] = rgba[i + 2];
  }
  return pixmap;
}

}  // namespace status_notifier
