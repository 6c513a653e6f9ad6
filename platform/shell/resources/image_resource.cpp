/*
 * Checks image arguments that a page sends and builds ImageResource records. image_side and
 * byte_array turn JSON into a checked side length or a byte vector. make_image then matches the
 * byte count against the size and charges the bytes to the web view's budget, and copy_of
 * duplicates the pixels for a port.
 */
#include "platform/shell/resources/image_resource.h"

namespace shell::resources {

std::expected<std::uint32_t, std::string> image_side(const nlohmann::json& args, const char* name) {
  // A non-object args value and a null member both count as missing and give the same error.
  const auto member = args.is_object() ? args.find(name) : args.end();
  if (member == args.end() || member->is_null()) return std::unexpected("missing argument \"" + std::string(name) + "\"");
  // A non-integer number such as 2.5 fails the first test, and the bounds are checked on the
  // signed 64-bit value.
  if (!member->is_number_integer() || member->get<std::int64_t>() < 1 || member->get<std::int64_t>() > max_image_side)
    return std::unexpected("argument \"" + std::string(name) + "\" must be an integer from 1 to " +
                           std::to_string(max_image_side));
  return static_cast<std::uint32_t>(member->get<std::int64_t>());
}

std::expected<std::vector<std::uint8_t>, std::string> byte_array(const nlohmann::json& value, const char* name,
                                                                  std::size_t max_count) {
  const std::string what = "argument \"" + std::string(name) + "\"";
  if (!value.is_array()) return std::unexpected(what + " must be an array of bytes");
  // The length is checked before any element is read, so an oversized array is refused before
  // anything is reserved.
  if (value.size() > max_count) return std::unexpected(what + " holds more than " + std::to_string(max_count) + " bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    if (!element.is_number_integer()) return std::unexpected(what + " must hold integers from 0 to 255");
    const auto number = element.get<std::int64_t>();
    if (number < 0 || number > 255) return std::unexpected(what + " must hold integers from 0 to 255");
    bytes.push_back(static_cast<std::uint8_t>(number));
  }
  return bytes;
}

Result<std::shared_ptr<ImageResource>> make_image(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                                  std::uint32_t height, const std::shared_ptr<MemoryBudget>& budget) {
  // Computed in 64 bits because width and height here are any 32-bit values and their product
  // could overflow. For example, 16384 x 16384 x 4 is 1073741824, and a 2 x 3 image needs 24
  // bytes.
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || rgba.size() != expected)
    return fail("an image of " + std::to_string(width) + " x " + std::to_string(height) + " takes " +
                std::to_string(expected) + " RGBA bytes, not " + std::to_string(rgba.size()));
  // The charge is taken only after the size test passes, so a malformed image takes nothing from
  // the budget. The charge covers the pixel bytes alone.
  auto charge = take_memory(budget, rgba.size());
  if (!charge) return std::unexpected(charge.error());
  auto image = std::make_shared<ImageResource>();
  image->image = Image{std::move(rgba), width, height};
  image->charge = std::move(*charge);
  return image;
}

Image copy_of(const Image& image) {
  const auto pixels = rgba(image);
  // The pixels are copied into a new vector, so the port's copy does not depend on the resource or
  // its charge.
  return Image{std::vector<std::uint8_t>(pixels.begin(), pixels.end()), image.width, image.height};
}

}  // namespace shell::resources
