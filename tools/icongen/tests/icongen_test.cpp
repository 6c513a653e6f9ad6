/*
 * Tests the icon generator: alpha statistics of the drawing, the embedded 16-pixel window icon
 * against the drawing, encode_png read back through libpng, and the committed icon files against a
 * fresh run of the generator. SORBENTA_ICONGEN and SORBENTA_SOURCE_DIR must be defined at build
 * time, naming the generator program and the source tree.
 */
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "context/default_window_icon.h"
#include "tools/icongen/drawing.h"
#include "tools/icongen/png.h"

namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which the callers' checks then catch.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes with libpng, an independent decoder, to RGBA rows top to bottom.
std::vector<std::uint8_t> decode_png(const std::vector<std::uint8_t>& file, std::uint32_t& width,
                                     std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure width and height keep the values passed in, so the callers' zeros make their size
  // checks fail.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // Row stride 0 makes libpng use the packed stride, width times four for RGBA, the layout
  // encode_png takes.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

TEST(IconDrawing, SmallIconIsMostlyRingsOnATransparentGroundWithNoOpaquePixel) {
  const auto pixels = icongen::render_icon(16);
  // 16 by 16 pixels at four bytes each is 1024.
  ASSERT_EQ(pixels.size(), 1024u);
  int transparent = 0;
  int peak = 0;
  // Starting at 3 and stepping by 4 reads only the alpha bytes.
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    transparent += pixels[i] == 0;
    peak = std::max<int>(peak, pixels[i]);
  }
  EXPECT_EQ(transparent, 122);
  // A peak below 255 shows no pixel is fully opaque.
  EXPECT_EQ(peak, 245);
  EXPECT_EQ(pixels[3], 0) << "top-left pixel";
}

TEST(IconDrawing, ContextIconIsTheDrawingAt16Pixels) {
  const auto drawn = icongen::render_icon(16);
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), context::default_window_icon_pixels.begin(),
                         context::default_window_icon_pixels.end()));
  const shell::Image image = context::default_window_icon();
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.height, 16u);
  // get_if succeeds only when the pixels variant holds a span; matching data() then shows it
  // points at the static array itself.
  const auto* borrowed = std::get_if<std::span<const std::uint8_t>>(&image.pixels);
  ASSERT_NE(borrowed, nullptr) << "the context borrows the static pixels";
  EXPECT_EQ(borrowed->data(), context::default_window_icon_pixels.data());
}

TEST(IconPng, IndependentDecoderReadsBackTheExactPixels) {
  // Sizes 1 and 33 cover a single pixel and an odd width; 256 matches the @2x bundle file.
  for (std::uint32_t size : {1u, 16u, 33u, 256u}) {
    const auto pixels = icongen::render_icon(size);
    std::uint32_t width = 0, height = 0;
    const auto decoded = decode_png(icongen::encode_png(pixels, size, size), width, height);
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    EXPECT_EQ(decoded, pixels) << size;
  }
}

// The committed files are what the generator draws now: a change to the
// drawing that was not redrawn shows here.
TEST(IconFiles, CommittedFilesMatchAFreshRedraw) {
  // The process id keeps concurrent runs apart; removing first clears leftovers from an earlier
  // run with the same id.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / ("icongen-" + std::to_string(::getpid()));
  std::filesystem::remove_all(out);
  const std::string command = std::string(SORBENTA_ICONGEN) + " " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* file : {"context/default_window_icon.cpp", "icons/32x32.png", "icons/128x128.png",
                           "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}) {
    const auto committed = read_file(std::filesystem::path(SORBENTA_SOURCE_DIR) / file);
    EXPECT_FALSE(committed.empty()) << file;
    // Files are compared byte for byte, so any change in the generator's output fails here.
    EXPECT_EQ(read_file(out / file), committed) << file << " differs: redraw with the redraw_icons target";
  }
  std::filesystem::remove_all(out);
}

TEST(IconFiles, BundlePngsHaveTheirSizes) {
  const std::pair<const char*, std::uint32_t> files[] = {
      {"icons/32x32.png", 32}, {"icons/128x128.png", 128}, {"icons/128x128@2x.png", 256}};
  for (const auto& [file, size] : files) {
    std::uint32_t width = 0, height = 0;
    const auto pixels = decode_png(read_file(std::filesystem::path(SORBENTA_SOURCE_DIR) / file), width, height);
    EXPECT_EQ(width, size) << file;
    EXPECT_EQ(height, size) << file;
    // Comparing with a fresh render checks the content as well as the header sizes.
    EXPECT_EQ(pixels, icongen::render_icon(size)) << file;
  }
}

}  // namespace
