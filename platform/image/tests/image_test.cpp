// Decoding and encoding images: the formats a page hands over, the size
// limit, and bad bytes.

#include "platform/image/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// At 64 MiB this is far above every picture decoded against it, so no result in these tests turns
// on the limit.
constexpr std::size_t generous = 64u << 20;

// A 3 x 2 picture with distinct pixels and alpha values.
const std::vector<std::uint8_t> pixels = {
    255, 0,   0,   255, 0,   255, 0,  128, 0,  0,  255, 0,  //
    10,  20,  30,  40,  50,  60,  70, 80,  90, 100, 110, 255,
};

// The picture saved by gdk-pixbuf in `format` ("png", "jpeg", "ico", "bmp").
std::vector<std::uint8_t> saved_as(const char* format, bool alpha = true, int width = 3, int height = 2) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  // 0x336699ff fills red 0x33, green 0x66, blue 0x99 and alpha 0xff, the values the format test
  // expects back.
  gdk_pixbuf_fill(pixbuf, 0x336699ffu);
  // Only the default 3 x 2 picture with alpha gets the distinct pixels, and every other shape
  // keeps the plain fill.
  if (alpha && width == 3 && height == 2) {
    guint8* data = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < 2; ++y) std::copy_n(pixels.begin() + y * 12, 12, data + y * stride);
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr)) << format;
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// PNG is lossless and these pixels hold partial alphas (128, 40), so exact equality shows that
// alpha comes back straight.
TEST(Image, PngRoundTripKeepsEveryByte) {
  auto png = image::encode_png(pixels, 3, 2);
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ(std::string(png->begin(), png->begin() + 4), "\x89PNG");
  auto picture = image::decode(*png, generous);
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ(picture->width, 3u);
  EXPECT_EQ(picture->height, 2u);
  EXPECT_EQ(picture->rgba, pixels);
}

TEST(Image, OtherFormatsDecodeToStraightRgba) {
  struct Case {
    const char* format;
    bool alpha;
  };
  // For the files saved without alpha, the 255 at byte 3 cannot come from the file and must be
  // supplied by the decoder.
  for (const Case c : {Case{"jpeg", false}, Case{"ico", true}, Case{"png", false}}) {
    auto picture = image::decode(saved_as(c.format, c.alpha, 4, 4), generous);
    ASSERT_TRUE(picture) << c.format << ": " << picture.error();
    EXPECT_EQ(picture->width, 4u) << c.format;
    EXPECT_EQ(picture->height, 4u) << c.format;
    ASSERT_EQ(picture->rgba.size(), 64u) << c.format;
    // JPEG is lossy: near the fill colour, fully opaque.
    EXPECT_NEAR(picture->rgba[0], 0x33, 4) << c.format;
    EXPECT_NEAR(picture->rgba[1], 0x66, 4) << c.format;
    EXPECT_NEAR(picture->rgba[2], 0x99, 4) << c.format;
    EXPECT_EQ(picture->rgba[3], 255) << c.format;
  }
}

TEST(Image, APictureOverTheLimitIsRefusedBeforeItsPixelsAreMade) {
  // 2000 x 1000 x 4 is 8,000,000 bytes of RGBA, yet a single fill colour compresses to under
  // 100000 bytes.
  const auto big = saved_as("png", true, 2000, 1000);  // 8,000,000 bytes of RGBA, a small file
  ASSERT_LT(big.size(), 100000u);
  // One byte under the picture's need is refused with a message that carries the limit, and
  // exactly the need passes.
  auto refused = image::decode(big, 8'000'000 - 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the picture is too large: its pixels would take more than 7999999 bytes");
  EXPECT_TRUE(image::decode(big, 8'000'000));
}

TEST(Image, BytesThatAreNoImageGiveAnErrorThatDoesNotQuoteThem) {
  auto png = image::encode_png(pixels, 3, 2);
  ASSERT_TRUE(png);
  const std::string secret = "password=hunter2\nline two\n";
  // The truncated PNG keeps a valid signature, so it fails inside the loader. The four-byte stub
  // is shorter than the eight-byte signature, and XPM and BMP have no accepted signature.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {secret.begin(), secret.end()},
      {png->begin(), png->begin() + long(png->size() / 2)},  // truncated
      {0x89, 'P', 'N', 'G'},
      // Formats that gdk-pixbuf may read but pages don't get: XPM, BMP.
      {'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/'},
      saved_as("bmp", false, 4, 4),
  };
  for (const auto& bytes : inputs) {
    auto result = image::decode(bytes, generous);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "not an image this program can read");
  }
  EXPECT_EQ(image::decode({}, generous).error(), "no image bytes");
}

// An ICO file's directory is checked before the loader reads it: an entry
// outside the file, or declaring more pixels than allowed, is refused.
TEST(Image, IcoDirectoriesAreCheckedAgainstTheFileAndTheLimit) {
  // The one entry has its data size at 14 and its data offset at 18, and the bitmap header sits at
  // 22 with its width at 26 and stacked heights at 30.
  const auto sound = saved_as("ico", true, 4, 4);  // one entry at 6; its bitmap header at 22
  ASSERT_EQ(sound[4], 1);
  // Overwrites `width` bytes at `at` with `value`, lowest byte first, as the ICO fields are read.
  const auto patched = [&](std::size_t at, std::uint32_t value, int width) {
    auto bytes = sound;
    for (int i = 0; i < width; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    return bytes;
  };
  const std::string unreadable = "not an image this program can read";
  const std::string too_large = "the picture is too large: its pixels would take more than 4194304 bytes";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  // Offset 6 lies inside a directory ending at 22. A size equal to the whole file, starting at 22,
  // runs past the end. The 0x7ffffff0 stacked heights halve to 0x3ffffff8 rows.
  const Case cases[] = {
      {"no entries", patched(4, 0, 2), unreadable},
      {"more entries than bytes", patched(4, 0xffff, 2), unreadable},
      {"data far past the end", patched(18, 0x7fffffd7, 4), unreadable},
      {"data running past the end", patched(14, std::uint32_t(sound.size()), 4), unreadable},
      {"data inside the directory", patched(18, 6, 4), unreadable},
      {"no data", patched(14, 0, 4), unreadable},
      {"a bitmap wider than allowed", patched(22 + 4, 0x40000000, 4), too_large},
      {"a bitmap taller than allowed", patched(22 + 8, 0x7ffffff0, 4), too_large},
      {"a bitmap of no width", patched(22 + 4, 0, 4), unreadable},
  };
  for (const Case& c : cases) {
    const auto result = image::decode(c.bytes, 4u << 20);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
  }
  // With a limit of 63, 63 / 4 / 4 is 3, which is under the width of 4, so fits fails. With 64 it
  // is 4, which passes.
  EXPECT_EQ(image::decode(sound, 4 * 4 * 4 - 1).error(),
            "the picture is too large: its pixels would take more than 63 bytes");
  EXPECT_TRUE(image::decode(sound, 4 * 4 * 4));
}

TEST(Image, EncodingRefusesPixelsThatDoNotMatchTheSize) {
  // 24 bytes are not 2 x 2 x 4 = 16, and a zero side or an empty span is refused outright.
  EXPECT_FALSE(image::encode_png(pixels, 2, 2));
  EXPECT_FALSE(image::encode_png(pixels, 0, 6));
  EXPECT_FALSE(image::encode_png({}, 0, 0));
}

}  // namespace
