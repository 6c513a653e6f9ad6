// RGBA pixels to a PNG file, through gdk-pixbuf's PNG saver.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/image/image.h"

namespace image {

std::expected<std::vector<std::uint8_t>, std::string> encode_png(std::span<const std::uint8_t> rgba,
                                                                 std::uint32_t width, std::uint32_t height) {
  // Capping each side at 32768 keeps the int casts and the stride width * 4 (at most 131072)
  // inside int.
  constexpr std::uint32_t max_side = 1u << 15;
  // For 3 x 2 the span must hold exactly 24 bytes, and a zero side is refused even when the span
  // is empty.
  if (width == 0 || height == 0 || width > max_side || height > max_side ||
      rgba.size() != std::size_t(width) * height * 4)
    return std::unexpected("the pixels are not " + std::to_string(width) + " x " + std::to_string(height) +
                           " RGBA pixels");
  // The pixbuf borrows the bytes; it only reads them.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, int(width), int(height),
                                               int(width * 4), nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr);
  // The pixbuf can go before the result is read, because the PNG lives in the separate buffer that
  // the save call allocates.
  g_object_unref(pixbuf);
  if (!saved) {
    std::string message = "the PNG could not be made: " + std::string(error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return std::unexpected(std::move(message));
  }
  // The bytes are copied out so that the glib buffer can be released with g_free, which it
  // requires.
  std::vector<std::uint8_t> png(reinterpret_cast<const std::uint8_t*>(buffer),
                                reinterpret_cast<const std::uint8_t*>(buffer) + size);
  g_free(buffer);
  return png;
}

}  // namespace image
