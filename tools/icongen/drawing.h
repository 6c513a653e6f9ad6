#pragma once
// The application's icon: two interlocking rings on a transparent ground, an
// amber one toward the upper right and a cyan one toward the lower left, each
// with a dot in its centre. One drawing, rendered at any size.

#include <cstdint>
#include <vector>

namespace icongen {

// The highest alpha of the picture: no pixel is fully opaque.
inline constexpr std::uint8_t peak_alpha = 245;

// Renders the icon as `size` x `size` RGBA pixels (rows top to bottom, alpha
// not premultiplied), anti-aliased by supersampling each pixel.
std::vector<std::uint8_t> render_icon(std::uint32_t size);

}  // namespace icongen
