// Decoding through a GdkPixbufLoader of a known format. The bytes come from
// pages, so only the common picture formats are read (PNG, JPEG, GIF, ICO),
// each by its own loader picked from the file's signature: the other loaders
// gdk-pixbuf may have are never handed page bytes (the BMP loader, for one,
// allocates whatever its header's counts ask for before any size check can
// stop it). The loader tells the picture's size before it makes any pixels
// ("size-prepared"); a picture over the limit is stopped there by asking for
// a size of 0 x 0, which the loaders treat as a fatal error. The size is
// checked again on the finished picture. An ICO file's directory is read
// here first (ico_directory.h): its loader trusts the offsets it declares.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/image/ico_directory.h"
#include "platform/image/image.h"
#include "platform/image/checks.h"

namespace image {
namespace {

constexpr const char* unreadable = "not an image this program can read";

struct SizeGuard {
  std::size_t max_rgba_bytes = 0;
  bool too_large = false;
};

void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto& guard = *static_cast<SizeGuard*>(data);
  if (width > 0 && height > 0 && fits(std::uint64_t(width), std::uint64_t(height), guard.max_rgba_bytes)) return;
  guard.too_large = width > 0 && height > 0;
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The loader for the file's signature, or none for any other file.
const char* format_of(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, png_signature)) return "png";
  if (starts_with(bytes, "\xff\xd8\xff"sv)) return "jpeg";
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return "gif";
  if (starts_with(bytes, "\0\0\1\0"sv)) return "ico";
  return nullptr;
}

std::string too_large_error(std::size_t max_rgba_bytes) {
  return "the picture is too large: its pixels would take more than " + std::to_string(max_rgba_bytes) + " bytes";
}

// Straight RGBA rows from a pixbuf of 8-bit RGB or RGBA samples.
std::expected<Picture, std::string> to_rgba(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    return std::unexpected(unreadable);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (channels != (alpha ? 4 : 3)) return std::unexpected(unreadable);
  Picture picture;
  picture.width = std::uint32_t(gdk_pixbuf_get_width(pixbuf));
  picture.height = std::uint32_t(gdk_pixbuf_get_height(pixbuf));
  picture.rgba.resize(std::size_t(picture.width) * picture.height * 4);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const std::size_t stride = std::size_t(gdk_pixbuf_get_rowstride(pixbuf));
  std::uint8_t* out = picture.rgba.data();
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const guint8* row = pixels + y * stride;
    if (alpha) {
      std::memcpy(out, row, std::size_t(picture.width) * 4);
      out += std::size_t(picture.width) * 4;
      continue;
    }
    for (std::uint32_t x = 0; x < picture.width; ++x, row += 3) {
      *out++ = row[0];
      *out++ = row[1];
      *out++ = row[2];
      *out++ = 255;
    }
  }
  return picture;
}

}  // namespace

std::expected<Picture, std::string> decode(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) {
  if (bytes.empty()) return std::unexpected("no image bytes");
  const char* format = format_of(bytes);
  if (!format) return std::unexpected(unreadable);
  if (std::string_view(format) == "ico") {
    switch (check_ico_directory(bytes, max_rgba_bytes)) {
      case IcoVerdict::sound: break;
      case IcoVerdict::unreadable: return std::unexpected(unreadable);
      case IcoVerdict::too_large: return std::unexpected(too_large_error(max_rgba_bytes));
    }
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format, nullptr);
  if (!loader) return std::unexpected(unreadable);
  SizeGuard guard{max_rgba_bytes, false};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &guard);
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closing is required even after a failed write; its error says the same.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  std::expected<Picture, std::string> result = std::unexpected(unreadable);
  if (guard.too_large) {
    result = std::unexpected(too_large_error(max_rgba_bytes));
  } else if (GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
    // Pictures that carry an orientation (photographs) are turned upright.
    GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
    if (!upright) {
      result = std::unexpected(unreadable);
    } else if (!fits(std::uint64_t(gdk_pixbuf_get_width(upright)), std::uint64_t(gdk_pixbuf_get_height(upright)),
                     max_rgba_bytes)) {
      result = std::unexpected(too_large_error(max_rgba_bytes));
    } else {
      result = to_rgba(upright);
    }
    if (upright) g_object_unref(upright);
  }
  g_object_unref(loader);
  return result;
}

}  // namespace image
