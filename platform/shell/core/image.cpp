/*
 * Exposes an image's pixels as a read-only byte span, whichever buffer type the variant holds.
 */
#include <variant>

#include "platform/shell/context.h"

namespace shell {

std::span<const std::uint8_t> rgba(const Image& image) {
  return std::visit([](const auto& pixels) { return std::span<const std::uint8_t>(pixels); }, image.pixels);
}

}  // namespace shell
