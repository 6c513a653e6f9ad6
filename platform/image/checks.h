#pragma once
// Checks that the decoder and the ICO directory check share: a file's
// signature, and whether a picture fits the caller's limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace image {

inline constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};

inline bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

// Whether a `width` x `height` picture is not empty and its RGBA takes at
// most `max_rgba_bytes`.
inline bool fits(std::uint64_t width, std::uint64_t height, std::size_t max_rgba_bytes) {
  return width > 0 && height > 0 && width <= max_rgba_bytes / 4 / height;
}

}  // namespace image
