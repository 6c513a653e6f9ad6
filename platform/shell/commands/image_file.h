#pragma once
// Reading an image file that a page names: an absolute path, opened
// read-only without blocking, a regular file only, up to a size limit.
// Errors name the path and never quote the file's contents.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace shell::commands {

inline constexpr std::size_t max_image_file_bytes = 64u * 1024 * 1024;

std::expected<std::vector<std::uint8_t>, std::string> read_image_file(std::string_view path,
                                                                       std::size_t max_bytes = max_image_file_bytes);

}  // namespace shell::commands
