// Image bytes as a page hands them over: decoding never crashes, and a
// picture it gives holds exactly its pixels, within the limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t limit = 4u << 20;
  const auto picture = image::decode({data, size}, limit);
  if (picture && (picture->rgba.size() != std::size_t(picture->width) * picture->height * 4 ||
                  picture->rgba.size() > limit))
    std::abort();
  return 0;
}
