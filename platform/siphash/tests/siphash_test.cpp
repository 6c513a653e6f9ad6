#include "platform/siphash/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using siphash::Hash128;
using siphash::siphash13_128;
using siphash::siphash13_64;

// Reference values computed once by a separate implementation written from the
// algorithm's description (checked there against the published SipHash-2-4
// example before switching it to one compression and three finalisation rounds).
constexpr std::uint64_t k0 = 0x0706050403020100u;  // key bytes 00 01 .. 0f
constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908u;

struct LengthCase {
  std::size_t length;  // message: the bytes 00 01 02 .. length-1
  std::uint64_t h64;
  Hash128 h128;
};

// Every tail length (0 to 7 bytes after whole words), the word boundaries,
// and messages of several words.
constexpr LengthCase length_cases[] = {
    {0, 0xabac0158050fc4dcu, {0xbea58827b2bc7ee7u, 0x013030dd6adb62fdu}},
    {1, 0xc9f49bf37d57ca93u, {0xa8edd36004376ffcu, 0x63f02f2bcc73055eu}},
    {2, 0x82cb9b024dc7d44du, {0x9b836905097f7875u, 0x95ea6a8c54c95b85u}},
    {3, 0x8bf80ab8e7ddf7fbu, {0x9ff7dc1efaccc56bu, 0x43d7eb1277182348u}},
    {4, 0xcf75576088d38328u, {0x5a282bac714e780cu, 0x252cbf8fe7928e9fu}},
    {5, 0xdef9d52f49533b67u, {0x0c625b3489db28f3u, 0x3e849526a4295279u}},
    {6, 0xc50d2b50c59f22a7u, {0x10e743f7293dd0dcu, 0xf8a68539e8b05109u}},
    {7, 0xd3927d989bb11140u, {0xc3e0aaf223b98410u, 0x77ab4808c82e2fa6u}},
    {8, 0x369095118d299a8eu, {0xb4dae3d5e1fe12aau, 0x99c7f935ab164f72u}},
    {9, 0x25a48eb36c063de4u, {0x9439f32c04b8dd81u, 0x427c1394000e72f4u}},
    {10, 0x79de85ee92ff097fu, {0x898e495d1d54aa4fu, 0xb42fb287c3a40ebau}},
    {11, 0x70c118c1f94dc352u, {0xdb914455f39a3b72u, 0x4e0c6efc3d63d6b1u}},
    {12, 0x78a384b157b4d9a2u, {0xa819489e85923fe5u, 0x658cea9f739506dcu}},
    {13, 0x306f760c1229ffa7u, {0x1d80eac9c758f8b2u, 0x4478656d5903d653u}},
    {14, 0x605aa111c0f95d34u, {0x7222c9db6862e787u, 0x78e3645f66cab026u}},
    {15, 0xd320d86d2a519956u, {0x6c52bdb205557ec1u, 0x09017e1eeccd2129u}},
    {16, 0xcc4fdd1a7d908b66u, {0xeb8e511557d9a8d0u, 0x93179e3df8b013b5u}},
    {63, 0x9d199062b7bbb3a8u, {0x6f42fe4ee300584cu, 0xad6052a70a6b9f07u}},
    {64, 0xf17997ec4b4a6065u, {0x36a54a4bf2de5312u, 0xc2666aba59a7c84eu}},
};

TEST(SipHash13, MatchesReferenceForEveryTailLength) {
  for (const LengthCase& c : length_cases) {
    std::string message;
    for (std::size_t i = 0; i < c.length; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(siphash13_64(k0, k1, message), c.h64) << "length " << c.length;
    EXPECT_EQ(siphash13_128(k0, k1, message), c.h128) << "length " << c.length;
  }
}

struct KeyCase {
  std::uint64_t k0, k1;
  std::string_view message;
  std::uint64_t h64;
  Hash128 h128;
};

// Zero keys, all-ones keys (the state additions must wrap), a zero first key
// word as the asset lookup uses it, and an embedded zero byte.
constexpr KeyCase key_cases[] = {
    {0, 0, "", 0xd1fba762150c532cu, {0x2134935d61d9b40du, 0xb91c5ed031fb3303u}},
    {0, 0x123456789abcdef0u, "/index.html", 0x9dc0f086322e5dc2u, {0x4f35913c676a8df3u, 0xa593a649ff70abd9u}},
    {~0ull, ~0ull, "hello, world", 0xc6cb2e75257ea394u, {0x4d060c8cd588c7cau, 0x5bd4f0a7c33b4ba9u}},
    {0, 1, std::string_view("a\0b", 3), 0xf09aa9fc05d122a8u, {0xec5a1bd16e64c967u, 0xbaf9a32f3e409378u}},
};

TEST(SipHash13, MatchesReferenceForKeysAndMessages) {
  for (const KeyCase& c : key_cases) {
    EXPECT_EQ(siphash13_64(c.k0, c.k1, c.message), c.h64) << c.message;
    EXPECT_EQ(siphash13_128(c.k0, c.k1, c.message), c.h128) << c.message;
  }
}

}  // namespace
