#pragma once
// The icon containers of the two other desktops: Windows .ico and macOS
// .icns, written by hand.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace icongen {

// One square RGBA image (rows top to bottom).
struct IconImage {
  std::uint32_t size;
  std::vector<std::uint8_t> rgba;
};

// The image as an icon resource stores it: a BITMAPINFOHEADER with the doubled
// height, 32-bit pixels with rows bottom to top and bytes blue, green, red,
// alpha, then the one-bit AND mask (set where the pixel is fully transparent).
std::vector<std::uint8_t> icon_bitmap(const IconImage& image);

// An .ico file with the images in the given order: images of 256 pixels are
// stored as PNG, smaller ones as 32-bit bitmaps with alpha.
std::vector<std::uint8_t> ico_file(std::span<const IconImage> images);

// An .icns file holding each image as PNG under the given four-letter types.
struct IcnsEntry {
  std::string type;
  const IconImage* image;
};
std::vector<std::uint8_t> icns_file(std::span<const IcnsEntry> entries);

}  // namespace icongen
