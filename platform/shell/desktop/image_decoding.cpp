// Image files from pages decoded to RGBA for the shell's images, through the
// platform's decoder (gdk-pixbuf, which the toolkit brings anyway).

#include "platform/image/image.h"
#include "platform/shell/desktop/desktop_port.h"

namespace shell::desktop {

Result<Image> decode_image(void*, std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) {
  auto picture = image::decode(bytes, max_rgba_bytes);
  if (!picture) return fail(std::move(picture.error()));
  return Image{std::move(picture->rgba), picture->width, picture->height};
}

}  // namespace shell::desktop
