#pragma once
// Image files to RGBA pixels and back, over gdk-pixbuf: PNG, JPEG, GIF and
// ICO files in, PNG out. Pixels are rows
// top to bottom, four bytes a pixel (red, green, blue, alpha), alpha not
// premultiplied. The bytes come from pages: an error never quotes them, and
// a picture larger than the caller allows is refused before its pixels are
// made.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace image {

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Decodes an image file's bytes; the first frame of an animation. A picture
// whose RGBA would take more than `max_rgba_bytes` is an error.
std::expected<Picture, std::string> decode(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes);

// The PNG file of `width` x `height` RGBA pixels; an error when `rgba` does
// not hold exactly that many.
std::expected<std::vector<std::uint8_t>, std::string> encode_png(std::span<const std::uint8_t> rgba,
                                                                 std::uint32_t width, std::uint32_t height);

}  // namespace image
