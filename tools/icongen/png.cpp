/*
 * Builds a PNG file in memory from a packed RGBA buffer. encode_png gives each row the filter byte
 * 0, deflates all rows with zlib in one call, then writes the signature followed by IHDR, one IDAT
 * and an empty IEND. put_chunk frames each chunk with its big-endian length and CRC-32.
 */
#include "tools/icongen/png.h"

#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace icongen {
namespace {

// Most significant byte first, as PNG stores every integer; 0x00000100 becomes 00 00 01 00.
void put_u32be(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32be(out, static_cast<std::uint32_t>(data.size()));
  // type_at marks where the type starts, so the CRC below skips the length just written.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  put_u32be(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) {
  const std::size_t stride = std::size_t{width} * 4;
  // A 2x3 image must be exactly 24 bytes; any other size, including trailing extra bytes, is
  // rejected.
  if (rgba.size() != stride * height) throw std::invalid_argument("pixel buffer does not match the size");

  // Each row starts with its filter type; "none" keeps the encoder simple and
  // the icons are small.
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * stride),
               rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
  }
  // compressBound is the worst case; compress2 lowers packed_size to the bytes written, and the
  // resize trims the rest.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress the image");
  packed.resize(packed_size);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put_u32be(header, width);
  put_u32be(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, adaptive, not interlaced
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace icongen
