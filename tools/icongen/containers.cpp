/*
 * Serialises square RGBA icon images into Windows and macOS icon containers. icon_bitmap writes a
 * bottom-up BGRA bitmap followed by its AND mask. ico_file picks that or a PNG for each image,
 * then lays out a header, one directory entry per image and the payloads back to back. icns_file
 * wraps each PNG in a typed element with a big-endian length.
 */
#include "tools/icongen/containers.h"

#include "tools/icongen/png.h"

namespace icongen {
namespace {

// Little-endian writer that keeps only the low 16 bits of value.
void put_u16le(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put_u32le(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put_u16le(out, value & 0xffff);
  put_u16le(out, value >> 16);
}
void put_u32be(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<std::uint8_t> png_of(const IconImage& image) { return encode_png(image.rgba, image.size, image.size); }

}  // namespace

std::vector<std::uint8_t> icon_bitmap(const IconImage& image) {
  const std::uint32_t n = image.size;
  // For n = 16 a mask row takes (47 / 32) × 4 = 4 bytes; for n = 128 it takes 16.
  const std::uint32_t mask_stride = ((n + 31) / 32) * 4;  // rows padded to 32 bits
  std::vector<std::uint8_t> out;
  put_u32le(out, 40);     // biSize
  put_u32le(out, n);      // biWidth
  put_u32le(out, n * 2);  // biHeight: colour rows and mask rows
  put_u16le(out, 1);      // biPlanes
  put_u16le(out, 32);     // biBitCount
  put_u32le(out, 0);      // biCompression: BI_RGB
  put_u32le(out, n * n * 4 + mask_stride * n);  // biSizeImage
  // The four zero fields are the resolution and colour-table counts, which 32-bit images don't
  // use.
  put_u32le(out, 0);
  put_u32le(out, 0);
  put_u32le(out, 0);
  put_u32le(out, 0);
  // Counting down with row-- > 0 visits rows n − 1 to 0 without unsigned wrap, turning top-down
  // input into the bottom-up order the bitmap needs.
  for (std::uint32_t row = n; row-- > 0;) {
    for (std::uint32_t x = 0; x < n; ++x) {
      const std::uint8_t* p = &image.rgba[(std::size_t{row} * n + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (std::uint32_t row = n; row-- > 0;) {
    std::vector<std::uint8_t> mask(mask_stride, 0);
    for (std::uint32_t x = 0; x < n; ++x)
      if (image.rgba[(std::size_t{row} * n + x) * 4 + 3] == 0) mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

std::vector<std::uint8_t> ico_file(std::span<const IconImage> images) {
  std::vector<std::vector<std::uint8_t>> payloads;
  for (const IconImage& image : images) payloads.push_back(image.size >= 256 ? png_of(image) : icon_bitmap(image));

  std::vector<std::uint8_t> out;
  put_u16le(out, 0);  // reserved
  put_u16le(out, 1);  // type: icon
  put_u16le(out, static_cast<std::uint32_t>(images.size()));
  // Payloads start after the 6-byte header and 16 bytes per directory entry, so with four images
  // the first payload sits at byte 70.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::uint32_t n = images[i].size;
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));
    out.push_back(0);   // no palette
    out.push_back(0);   // reserved
    put_u16le(out, 1);  // planes
    put_u16le(out, 32); // bits per pixel
    put_u32le(out, static_cast<std::uint32_t>(payloads[i].size()));
    put_u32le(out, offset);
    offset += static_cast<std::uint32_t>(payloads[i].size());
  }
  for (const auto& payload : payloads) out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<std::uint8_t> icns_file(std::span<const IcnsEntry> entries) {
  std::vector<std::uint8_t> body;
  for (const IcnsEntry& entry : entries) {
    const std::vector<std::uint8_t> png = png_of(*entry.image);
    body.insert(body.end(), entry.type.begin(), entry.type.end());
    // The element length counts its own 8 header bytes (type and length) as well as the PNG.
    put_u32be(body, static_cast<std::uint32_t>(png.size() + 8));
    body.insert(body.end(), png.begin(), png.end());
  }
  std::vector<std::uint8_t> out{'i', 'c', 'n', 's'};
  put_u32be(out, static_cast<std::uint32_t>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace icongen
