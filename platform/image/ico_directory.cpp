// An ICO file: a 6-byte header (reserved 0, type 1 for icons or 2 for
// cursors, the number of entries), then 16 bytes an entry (width and height,
// 0 meaning 256; colours; reserved; planes and bit count, or a cursor's hot
// spot; the size of the entry's data; its offset from the file's start). An
// entry's data is a PNG file or a BITMAPINFOHEADER (its size word, width,
// then the height of the colour and mask bitmaps together) with the pixels.

#include "platform/image/ico_directory.h"
#include "platform/image/checks.h"

#include <cstdlib>

namespace image {
namespace {

constexpr std::size_t header_size = 6;
constexpr std::size_t entry_size = 16;
constexpr std::size_t bitmap_header_size = 40;
constexpr std::size_t png_header_size = 24;  // signature, IHDR's length and type, width, height

std::uint32_t little_endian(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

std::uint32_t big_endian_32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The width and height the entry's own data declares, which the loaders go by.
IcoVerdict check_entry_data(std::span<const std::uint8_t> data, std::size_t max_rgba_bytes) {
  if (starts_with(data, png_signature)) {
    if (data.size() < png_header_size) return IcoVerdict::unreadable;
    return fits(big_endian_32(&data[16]), big_endian_32(&data[20]), max_rgba_bytes) ? IcoVerdict::sound
                                                                                      : IcoVerdict::too_large;
  }
  if (data.size() < bitmap_header_size) return IcoVerdict::unreadable;
  const auto width = std::int32_t(little_endian(&data[4], 4));
  const auto heights = std::int32_t(little_endian(&data[8], 4));
  if (width <= 0 || heights == 0) return IcoVerdict::unreadable;
  const std::uint64_t height = (std::uint64_t(std::abs(std::int64_t(heights))) + 1) / 2;
  return fits(std::uint64_t(width), height, max_rgba_bytes) ? IcoVerdict::sound : IcoVerdict::too_large;
}

}  // namespace

IcoVerdict check_ico_directory(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) {
  if (bytes.size() < header_size) return IcoVerdict::unreadable;
  const std::size_t count = little_endian(&bytes[4], 2);
  const std::size_t directory_end = header_size + count * entry_size;
  if (count == 0 || directory_end > bytes.size()) return IcoVerdict::unreadable;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = &bytes[header_size + i * entry_size];
    const std::uint64_t width = entry[0] ? entry[0] : 256;
    const std::uint64_t height = entry[1] ? entry[1] : 256;
    const std::uint64_t size = little_endian(&entry[8], 4);
    const std::uint64_t offset = little_endian(&entry[12], 4);
    if (size == 0 || offset < directory_end || offset > bytes.size() || size > bytes.size() - offset)
      return IcoVerdict::unreadable;
    if (!fits(width, height, max_rgba_bytes)) return IcoVerdict::too_large;
    if (const auto verdict = check_entry_data(bytes.subspan(offset, size), max_rgba_bytes);
        verdict != IcoVerdict::sound)
      return verdict;
  }
  return IcoVerdict::sound;
}

}  // namespace image
