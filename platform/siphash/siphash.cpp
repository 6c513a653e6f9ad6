/*
 * Computes keyed SipHash-1-3 over raw bytes. compress sets up the four-word State from the key and
 * feeds every little-endian 8-byte word through one sip_round. It ends with a word that packs the
 * leftover bytes and the length's low byte. finalize marks one state word, runs three rounds and
 * folds the four words into 64 bits. The 128-bit form finalises the same state twice, so its two
 * halves depend on the order of those calls.
 */
#include "platform/siphash/siphash.h"

#include <bit>

namespace siphash {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;
};

void sip_round(State& s) {
  s.v0 += s.v1;
  s.v1 = std::rotl(s.v1, 13);
  s.v1 ^= s.v0;
  s.v0 = std::rotl(s.v0, 32);
  s.v2 += s.v3;
  s.v3 = std::rotl(s.v3, 16);
  s.v3 ^= s.v2;
  s.v0 += s.v3;
  s.v3 = std::rotl(s.v3, 21);
  s.v3 ^= s.v0;
  s.v2 += s.v1;
  s.v1 = std::rotl(s.v1, 17);
  s.v1 ^= s.v2;
  s.v2 = std::rotl(s.v2, 32);
}

std::uint64_t load_le64(const unsigned char* p) {
  std::uint64_t word = 0;
  // Builds the word from byte 7 down, so the bytes 00 01 .. 07 give 0x0706050403020100 whatever
  // the host's byte order.
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

// Initialisation and compression (one round per word, the last word carrying
// the remaining bytes and the length's low byte). `wide` selects the 128-bit
// variant, which marks v1 at the start.
State compress(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, bool wide) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;

  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t length = bytes.size();
  // For 13 bytes, whole is 8: one word goes through the loop and five bytes are left for the tail.
  const std::size_t whole = length - length % 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint64_t m = load_le64(data + i);
    s.v3 ^= m;
    sip_round(s);
    s.v0 ^= m;
  }

  // A final word is always compressed, even for 0 or 8 bytes; for 13 bytes its top byte is 0x0d
  // and the five tail bytes fill its low end.
  std::uint64_t last = static_cast<std::uint64_t>(length & 0xff) << 56;
  for (std::size_t i = 0; i < length % 8; ++i) last |= static_cast<std::uint64_t>(data[whole + i]) << (8 * i);
  s.v3 ^= last;
  sip_round(s);
  s.v0 ^= last;
  return s;
}

std::uint64_t finalize(State& s, std::uint64_t mark, bool mark_v2) {
  (mark_v2 ? s.v2 : s.v1) ^= mark;
  sip_round(s);
  sip_round(s);
  sip_round(s);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

std::uint64_t siphash13_64(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  State s = compress(k0, k1, bytes, false);
  return finalize(s, 0xff, true);
}

Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  State s = compress(k0, k1, bytes, true);
  const std::uint64_t first = finalize(s, 0xee, true);
  // Continues from the state the first finalisation left, marking v1 instead of v2.
  const std::uint64_t second = finalize(s, 0xdd, false);
  return {first, second};
}

}  // namespace siphash
