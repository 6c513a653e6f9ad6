// A picture file can't make a loader allocate by a header's word: while a
// file is decoded, no single allocation is larger than the caller's limit
// (plus the file itself), whatever its header declares. The process's own
// malloc, realloc and calloc record the largest request and hand it on to
// the C library's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/image.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
}

namespace {
std::size_t largest_request = 0;
void record(std::size_t size) { largest_request = std::max(largest_request, size); }
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  record(size);
  return __libc_malloc(size);
}
void* realloc(void* pointer, std::size_t size) {
  record(size);
  return __libc_realloc(pointer, size);
}
void* calloc(std::size_t count, std::size_t size) {
  record(count * size);
  return __libc_calloc(count, size);
}
}

namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImageAllocation, NoSingleAllocationPassesTheLimitWhateverTheHeaderSays) {
  constexpr std::size_t limit = 4u << 20;
  const std::filesystem::path seeds = std::filesystem::path(SORBENTA_SOURCE_DIR) / "platform/image/fuzz/seeds";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    const auto bytes = read_file(entry.path());
    ASSERT_FALSE(bytes.empty()) << entry.path();
    largest_request = 0;
    (void)image::decode(bytes, limit);
    EXPECT_LE(largest_request, limit + bytes.size()) << entry.path().filename();
    ++files;
  }
  EXPECT_GE(files, 4u);
}

}  // namespace
