#pragma once
// The directory of an ICO or CUR file, checked before any loader sees the
// file. gdk-pixbuf's ICO loader grows its buffers to whatever offset the
// directory declares before it learns the picture's size, so a file of a
// hundred bytes could make it allocate gigabytes; after this check every
// entry lies within the bytes given, and every picture fits the caller's
// limit.

#include <cstddef>
#include <cstdint>
#include <span>

namespace image {

enum class IcoVerdict {
  sound,       // every entry lies within the file and fits the limit
  unreadable,  // no directory, or an entry outside the file
  too_large,   // an entry's picture would pass the limit
};

// `bytes` start with the ICO signature (0, 0, 1 or 2, 0).
IcoVerdict check_ico_directory(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes);

}  // namespace image
