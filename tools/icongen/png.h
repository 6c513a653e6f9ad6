#pragma once
// PNG encoding of RGBA images (8 bits a channel, colour type 6), with zlib.

#include <cstdint>
#include <span>
#include <vector>

namespace icongen {

// `rgba` holds width x height pixels, rows top to bottom, alpha not
// premultiplied.
std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height);

}  // namespace icongen
