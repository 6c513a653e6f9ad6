#pragma once
// An image that a page made: RGBA pixels the shell holds for it, charged to
// its web view's memory budget.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/shell/resources/memory_budget.h"
#include "platform/shell/types/context.h"

namespace shell::resources {

// The largest width or height of an image a page may make.
inline constexpr std::uint32_t max_image_side = 16384;

struct ImageResource {
  Image image;  // owned pixels
  Charge charge;
};

// A width or height as a page gives it: an integer from 1 to max_image_side.
std::expected<std::uint32_t, std::string> image_side(const nlohmann::json& args, const char* name);

// A JSON array of integers 0-255 as bytes, at most `max_count` of them; an
// error text naming `name` for anything else.
std::expected<std::vector<std::uint8_t>, std::string> byte_array(const nlohmann::json& value, const char* name,
                                                                  std::size_t max_count);

// The image of `rgba` (rows top to bottom, 4 bytes a pixel), which must hold
// exactly width * height * 4 bytes; charged to `budget`.
Result<std::shared_ptr<ImageResource>> make_image(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                                  std::uint32_t height, const std::shared_ptr<MemoryBudget>& budget);

// An owned copy of the image for a port.
Image copy_of(const Image& image);

}  // namespace shell::resources
