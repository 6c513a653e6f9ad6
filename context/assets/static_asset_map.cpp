/*
 * Serves the embedded start-page files from a StaticAssetMap. A key is placed by
 * perfect_hash_slot, checked against the key stored in that slot, and its Brotli stream is decoded
 * again on every call. Page content-security hashes use a second table in the same way and come
 * after the global list. static_asset_map_ops wraps these functions for an opaque object pointer,
 * and box_asset_map pairs that table with a heap copy of the map.
 */
#include "context/assets/static_asset_map.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace context {
namespace {

constexpr std::size_t buffer_size = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Decodes one complete Brotli stream, reading it in through a 4,096-byte
// input buffer and writing through a 4,096-byte output buffer. None when the
// stream is damaged, ends early, or is followed by further bytes.
std::optional<std::vector<std::uint8_t>> decode_stream(std::span<const std::uint8_t> stream) {
  // The deleter destroys the decoder on every return path, including the early failures below.
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> decoded;
  decoded.reserve(stream.size());
  std::array<std::uint8_t, buffer_size> input{};
  std::array<std::uint8_t, buffer_size> output{};
  std::size_t read = 0;  // bytes of `stream` moved into `input` so far
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();

  for (;;) {
    // Refill only once the decoder has used up the whole buffer. A 10,000-byte stream arrives as
    // 4,096, 4,096 and 1,808 bytes; an empty stream is never loaded, and the decoder then asks for
    // more input, which fails below.
    if (available_in == 0 && read < stream.size()) {
      available_in = std::min(buffer_size, stream.size() - read);
      std::memcpy(input.data(), stream.data() + read, available_in);
      read += available_in;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Bytes written this round are appended before the result is examined, because a successful
    // final round can also produce output.
    decoded.insert(decoded.end(), output.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Success with input still buffered or still unread means bytes follow the stream.
        if (available_in != 0 || read != stream.size()) return std::nullopt;
        return decoded;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // The output buffer filled up; loop again with an empty one and keep any input the decoder
        // has not used.
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (read == stream.size()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

// Valid only for object pointers that really point at a StaticAssetMap, such as the one
// box_asset_map creates.
const StaticAssetMap& as_map(const void* object) { return *static_cast<const StaticAssetMap*>(object); }

}  // namespace

void asset_setup(const StaticAssetMap&) {}

std::optional<std::vector<std::uint8_t>> asset_get(const StaticAssetMap& map, std::string_view key) {
  const std::optional<std::size_t> slot =
      perfect_hash_slot(map.asset_displacements, map.asset_entries.size(), map.asset_hash_seed, key);
  if (!slot) return std::nullopt;
  const shell::AssetEntry& entry = map.asset_entries[*slot];
  // Any key hashes to some slot, so this comparison is what rejects keys that were never stored.
  if (entry.key != key) return std::nullopt;
  return decode_stream(entry.compressed);
}

std::vector<shell::AssetEntry> asset_iter(const StaticAssetMap& map) {
  return {map.asset_entries.begin(), map.asset_entries.end()};
}

std::vector<shell::CspHash> asset_csp_hashes(const StaticAssetMap& map, std::string_view page) {
  std::vector<shell::CspHash> hashes(map.global_hashes.begin(), map.global_hashes.end());
  const std::optional<std::size_t> slot =
      perfect_hash_slot(map.page_hash_displacements, map.page_hash_entries.size(), map.page_hash_seed, page);
  // An unknown page still lands in a slot; comparing the page text keeps its result to the global
  // hashes.
  if (slot && map.page_hash_entries[*slot].page == page) {
    const auto& own = map.page_hash_entries[*slot].hashes;
    hashes.insert(hashes.end(), own.begin(), own.end());
  }
  return hashes;
}

const shell::AssetOps static_asset_map_ops{
    .setup = [](const void* object) { asset_setup(as_map(object)); },
    .get = [](const void* object, std::string_view key) { return asset_get(as_map(object), key); },
    .iter = [](const void* object) { return asset_iter(as_map(object)); },
    .csp_hashes = [](const void* object, std::string_view page) { return asset_csp_hashes(as_map(object), page); },
};

shell::AssetMapHandle box_asset_map(const StaticAssetMap& map) {
  // Only the spans and seeds are copied. The copy refers to the same static tables, and the handle
  // owns the copy.
  return shell::AssetMapHandle{std::make_shared<const StaticAssetMap>(map), &static_asset_map_ops};
}

}  // namespace context
