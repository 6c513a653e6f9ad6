// Event names, images, tray icons and the seeded hash.

#include <gtest/gtest.h>

#include <array>

#include "platform/shell/types/shell_types.h"

namespace shell {
namespace {

// Checks the shared value types: which event names are accepted, that an image can borrow static
// pixels or own a vector of them, which images a tray builder takes as its icon, and that each
// seeded hash draws its own keys.
TEST(EventName, AllowsLettersDigitsAndFourMarks) {
  for (const char* name : {"deep-link://new-url", "a", "Z9_x", "plugin:app/x"}) EXPECT_TRUE(is_valid_event_name(name)) << name;
  for (const char* name : {"", "a b", "a.b", "é", "a?"})
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  // A name with an embedded NUL byte (length 3) is refused even though its other characters are
  // allowed.
  EXPECT_FALSE(is_valid_event_name(std::string_view("a\0b", 3)));
}

TEST(Image, BorrowedAndOwnedPixelsAndTrayIconChecks) {
  static constexpr std::array<std::uint8_t, 8> borrowed{1, 2, 3, 4, 5, 6, 7, 8};
  const Image from_static{std::span<const std::uint8_t>(borrowed), 2, 1};
  // The same address means the pixels were borrowed, not copied.
  EXPECT_EQ(rgba(from_static).data(), borrowed.data());
  const Image owned{std::vector<std::uint8_t>{9, 9, 9, 9}, 1, 1};
  EXPECT_EQ(rgba(owned).size(), 4u);

  TrayBuilder tray = tray_builder("main");
  EXPECT_EQ(tray.id, "main");
  EXPECT_TRUE(tray.menu_on_left_click);
  // Three bytes are too few for a 1x1 image and an empty 0x0 image is refused too; after both
  // refusals the tray still has no icon.
  EXPECT_FALSE(tray_set_icon(tray, Image{std::vector<std::uint8_t>(3), 1, 1}));
  EXPECT_FALSE(tray_set_icon(tray, Image{std::vector<std::uint8_t>{}, 0, 0}));
  EXPECT_FALSE(tray.icon);
  EXPECT_TRUE(tray_set_icon(tray, owned));
  EXPECT_TRUE(tray.icon);
}

TEST(RandomSeededHash, KeysDifferAndEqualTextsHashEqually) {
  const RandomSeededHash first;
  const RandomSeededHash second;
  EXPECT_FALSE(first.k0 == second.k0 && first.k1 == second.k1);
  using namespace std::string_view_literals;
  EXPECT_EQ(first("deep-link"sv), first(std::string("deep-link")));
  EXPECT_NE(first("deep-link"sv), first("deep-linl"sv));
  // A single NUL byte hashes differently from the empty text, so the length counts and not only
  // the characters.
  EXPECT_NE(first(""sv), first("\0"sv));
  // Different keys give the same text different hashes.
  EXPECT_NE(first("a long text of more than eight bytes"sv), second("a long text of more than eight bytes"sv));
  SeededMap<int> map;
  map["a"] = 1;
  map["b"] = 2;
  EXPECT_EQ(map.at("b"), 2);
}

}  // namespace
}  // namespace shell
