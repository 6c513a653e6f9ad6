#pragma once
// The application's default window icon: the 16 x 16 picture that the shell
// gives windows created without an icon and that the tray shows. Static data,
// drawn by tools/icongen.

#include <array>
#include <cstdint>

#include "platform/shell/types/context.h"

namespace context {

inline constexpr std::uint32_t default_window_icon_size = 16;

// Rows top to bottom, pixels left to right, bytes red, green, blue, alpha
// (not premultiplied).
extern const std::array<std::uint8_t, 1024> default_window_icon_pixels;

// The icon as the context carries it: the pixels borrowed, not copied.
shell::Image default_window_icon();

}  // namespace context
