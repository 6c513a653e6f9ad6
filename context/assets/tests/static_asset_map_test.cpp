/*
 * Checks the embedded asset map against the files in dist/. It covers exact-key lookup and misses,
 * a same-slot near miss, the stored streams in slot order, the content-security hash list, damaged
 * and oversized Brotli streams, empty maps and the boxed operation table. AlteredMap and alter()
 * rebuild the embedded map with one slot's stream replaced, so decode failures can be driven
 * through asset_get itself.
 */
#include "context/assets/embedded_assets.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// On a missing file the failure is recorded and empty bytes are returned, so the comparison that
// follows fails as well.
Bytes read_dist(std::string_view relative) {
  std::ifstream in(std::string(SORBENTA_SOURCE_DIR) + "/dist" + std::string(relative), std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Listed in slot order: the iteration test matches index to slot, index 0 is the script whose hash
// the hash test expects, and index 2 is the page the long-stream test replaces.
constexpr std::array<std::string_view, 3> slot_keys = {
    "/assets/index-C-4d6iVF.js", "/assets/index-B-JtoQk5.css", "/index.html"};

TEST(StaticAssetMap, EachKeyDecodesToItsFile) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  for (std::string_view key : slot_keys) {
    const std::optional<Bytes> decoded = context::asset_get(map, key);
    ASSERT_TRUE(decoded) << key;
    EXPECT_EQ(*decoded, read_dist(key)) << key;
  }
}

TEST(StaticAssetMap, KeysNotInTheMapAreAbsent) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  const std::string_view absent[] = {
      "/INDEX.HTML",  // keys match case-sensitively
      "/Index.html",
      "index.html",  // the server adds the leading "/", the map does not
      "/index.htm",  // one letter short
      "/index.html/",
      "/index.html ",
      std::string_view("/index.html\0", 12),
      "/assets/index-C-4d6iVF.css",
      "",
      "/",
  };
  for (std::string_view key : absent) EXPECT_FALSE(context::asset_get(map, key)) << key;
}

// A key one byte off that lands in the same slot as a stored key must still
// miss: the slot's key is compared, not only the hash.
TEST(StaticAssetMap, OneByteOffInTheSameSlotIsAbsent) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  for (std::size_t slot = 0; slot < slot_keys.size(); ++slot) {
    std::string variant(slot_keys[slot]);
    bool found = false;
    // Tries single printable-character substitutions until one hashes to the same slot. With three
    // slots, roughly one variant in three qualifies, so the search ends quickly. A failed try
    // restores the character, and a success leaves the variant changed.
    for (std::size_t position = 0; position < variant.size() && !found; ++position) {
      const char original = variant[position];
      for (int c = 0x20; c < 0x7f && !found; ++c) {
        if (c == original) continue;
        variant[position] = static_cast<char>(c);
        found = context::perfect_hash_slot(map.asset_displacements, map.asset_entries.size(), map.asset_hash_seed,
                                           variant) == slot;
        if (!found) variant[position] = original;
      }
    }
    ASSERT_TRUE(found) << slot_keys[slot];
    // The variant shares the stored key's slot but not its text, so only the key comparison in
    // asset_get can reject it.
    EXPECT_FALSE(context::asset_get(map, variant)) << variant;
  }
}

// A one-shot library decode into a buffer of the known plain size, independent of the map's
// streaming decoder. The call sets out_size to the real length.
Bytes brotli_decode_whole(std::span<const std::uint8_t> compressed, std::size_t plain_size) {
  Bytes out(plain_size);
  std::size_t out_size = out.size();
  EXPECT_EQ(BrotliDecoderDecompress(compressed.size(), compressed.data(), &out_size, out.data()),
            BROTLI_DECODER_RESULT_SUCCESS);
  out.resize(out_size);
  return out;
}

TEST(StaticAssetMap, IteratesTheStoredStreamsInSlotOrder) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  const std::vector<shell::AssetEntry> entries = context::asset_iter(map);
  ASSERT_EQ(entries.size(), slot_keys.size());
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    EXPECT_EQ(entries[slot].key, slot_keys[slot]);
    const Bytes file = read_dist(slot_keys[slot]);
    // Strictly smaller than the file shows that the entry holds compressed bytes, not the raw
    // file.
    EXPECT_LT(entries[slot].compressed.size(), file.size()) << "stored compressed";
    EXPECT_EQ(brotli_decode_whole(entries[slot].compressed, file.size()), file) << slot_keys[slot];
  }
}

// Gives the CSP source text for a SHA-256 digest: 32 digest bytes become 44 base64 characters,
// plus a terminating NUL (45), wrapped as 'sha256-…' for 53 characters in all.
std::string sha256_source(const Bytes& plain) {
  std::array<unsigned char, 32> digest{};
  unsigned int size = 0;
  EVP_Digest(plain.data(), plain.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::array<unsigned char, 45> base64{};
  EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), 44) + "'";
}

TEST(StaticAssetMap, EveryPageGetsTheScriptHash) {
  const context::StaticAssetMap map = context::embedded_asset_map();
  const std::string expected = sha256_source(read_dist(slot_keys[0]));
  // The embedded map has one global script hash and adds nothing for any of these pages, including
  // unknown and empty ones.
  for (std::string_view page : {"/index.html", "/", "/no-such-page.html", ""}) {
    const std::vector<shell::CspHash> hashes = context::asset_csp_hashes(map, page);
    ASSERT_EQ(hashes.size(), 1u) << page;
    EXPECT_EQ(hashes[0].kind, shell::CspHash::Kind::script);
    EXPECT_EQ(hashes[0].text.size(), 53u);
    EXPECT_EQ(hashes[0].text, expected);
  }
}

TEST(StaticAssetMap, PageHashesFollowTheGlobalOnes) {
  static constexpr shell::CspHash global[] = {{shell::CspHash::Kind::script, "'sha256-global'"}};
  static constexpr shell::CspHash own[] = {{shell::CspHash::Kind::style, "'sha256-own'"}};
  static constexpr context::PageHashes pages[] = {{"/index.html", own}};
  // A single displacement pair over one page entry sends every key to slot 0 (any value mod 1 is
  // 0), so only the page-text comparison tells pages apart.
  static constexpr context::Displacement displacements[] = {{0, 0}};
  const context::StaticAssetMap map{.asset_displacements = {},
                                    .asset_entries = {},
                                    .asset_hash_seed = 0,
                                    .global_hashes = global,
                                    .page_hash_displacements = displacements,
                                    .page_hash_entries = pages,
                                    .page_hash_seed = 0};
  const auto for_index = context::asset_csp_hashes(map, "/index.html");
  ASSERT_EQ(for_index.size(), 2u);
  EXPECT_EQ(for_index[0].text, "'sha256-global'");
  EXPECT_EQ(for_index[1].text, "'sha256-own'");
  // "/other.html" also lands in slot 0 but fails the comparison, leaving just the global hash.
  EXPECT_EQ(context::asset_csp_hashes(map, "/other.html").size(), 1u);
}

// A map over the embedded tables whose entry for `key` holds `stream` instead.
struct AlteredMap {
  // Owned copies of the three entries. The map's entry span points here, so an AlteredMap must
  // stay in place after alter() fills it.
  std::array<shell::AssetEntry, 3> entries;
  context::StaticAssetMap map;
};

void alter(AlteredMap& altered, std::size_t slot, const Bytes& stream) {
  // The seed and displacements stay those of the embedded map, so the slot's key still hashes to
  // the same slot.
  altered.map = context::embedded_asset_map();
  std::copy(altered.map.asset_entries.begin(), altered.map.asset_entries.end(), altered.entries.begin());
  altered.entries[slot].compressed = stream;
  altered.map.asset_entries = altered.entries;
}

TEST(StaticAssetMap, DamagedOrShortStreamsAreAbsent) {
  const context::StaticAssetMap original = context::embedded_asset_map();
  for (std::size_t slot = 0; slot < slot_keys.size(); ++slot) {
    const std::span<const std::uint8_t> stored = original.asset_entries[slot].compressed;
    const Bytes whole(stored.begin(), stored.end());
    Bytes reserved_window = whole;
    reserved_window[0] = 0x11;  // the one reserved window-size code
    Bytes trailing = whole;
    trailing.push_back(0);
    // Truncated streams make the decoder ask for input after the stream is exhausted, the reserved
    // window code is a decode error, and the trailing byte leaves input behind after success. All
    // six must miss.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"first byte only", Bytes(whole.begin(), whole.begin() + 1)},
        {"half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
        {"last byte missing", Bytes(whole.begin(), whole.end() - 1)},
        {"reserved window size", reserved_window},
        {"bytes after the stream", trailing},
    };
    for (const auto& [what, stream] : cases) {
      AlteredMap altered;
      alter(altered, slot, stream);
      EXPECT_FALSE(context::asset_get(altered.map, slot_keys[slot])) << slot_keys[slot] << ": " << what;
    }
    AlteredMap unchanged;
    // Control case: rebuilding with the untouched stream still decodes, so the misses above come
    // from the streams and not from alter().
    alter(unchanged, slot, whole);
    EXPECT_TRUE(context::asset_get(unchanged.map, slot_keys[slot])) << slot_keys[slot];
  }
}

// Larger than the 4,096-byte buffers on both sides, so the decoder is fed and
// drained in several rounds.
TEST(StaticAssetMap, DecodesStreamsLongerThanItsBuffers) {
  Bytes plain;
  std::uint32_t state = 1;
  for (int i = 0; i < 40000; ++i) {
    // A 32-bit linear congruential step, wrapping; its top byte gives data that Brotli cannot
    // shrink.
    state = state * 1664525u + 1013904223u;
    plain.push_back(static_cast<std::uint8_t>(state >> 24));  // incompressible: the stream is as long
  }
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  Bytes stream(size);
  // Quality 5 with window bits 22. The result is checked to exceed three buffers, so decode_stream
  // refills its input several times.
  ASSERT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(), &size, stream.data()));
  stream.resize(size);
  ASSERT_GT(stream.size(), 3 * 4096u);
  AlteredMap altered;
  // Slot 2 holds "/index.html", so the lookup below reaches the replaced stream.
  alter(altered, 2, stream);
  EXPECT_EQ(context::asset_get(altered.map, "/index.html"), plain);
}

TEST(StaticAssetMap, EmptyMapsFindNothing) {
  // Default-constructed maps have empty spans, so no slot is found and there are no global hashes.
  EXPECT_FALSE(context::asset_get(context::StaticAssetMap{}, "/index.html"));
  EXPECT_TRUE(context::asset_iter(context::StaticAssetMap{}).empty());
  EXPECT_TRUE(context::asset_csp_hashes(context::StaticAssetMap{}, "/index.html").empty());
}

TEST(StaticAssetMap, BoxedCopyServesThroughItsOperationTable) {
  shell::AssetMapHandle handle;
  {
    // The source map lives only inside this block; the later calls go through the handle's own
    // heap copy.
    const context::StaticAssetMap on_stack = context::embedded_asset_map();
    handle = context::box_asset_map(on_stack);
    EXPECT_NE(handle.object.get(), static_cast<const void*>(&on_stack));
  }
  ASSERT_NE(handle.ops, nullptr);
  handle.ops->setup(handle.object.get());
  EXPECT_EQ(handle.ops->get(handle.object.get(), "/index.html"), read_dist("/index.html"));
  EXPECT_FALSE(handle.ops->get(handle.object.get(), "/missing"));
  EXPECT_EQ(handle.ops->iter(handle.object.get()).size(), 3u);
  EXPECT_EQ(handle.ops->csp_hashes(handle.object.get(), "/index.html").size(), 1u);
}

}  // namespace
