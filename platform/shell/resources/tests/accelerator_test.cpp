// Accelerators as pages write them, read into modifiers and one X keysym.

#include <gtest/gtest.h>

#include "platform/shell/resources/accelerator.h"

namespace {

using shell::Accelerator;
using shell::resources::parse_accelerator;

// One accepted text and the modifiers and X keysym it must parse to. Fields left out of the
// expected value take their defaults.
struct Case {
  const char* text;
  Accelerator expected;
};

TEST(Accelerator, ReadsModifiersAndOneKey) {
  // The cases cover each modifier's aliases (CmdOrCtrl, control, option, Meta, Command), repeated
  // modifiers folding into one flag, "+" as a key both alone and after a separator, and
  // punctuation mapped to keysym names. They also cover web key codes such as KeyK and Digit3 and
  // F-keys up to F24. Letters come out lowercase, so "Ctrl+KeyK" gives key "k".
  for (const Case& c : {
           Case{"CmdOrCtrl+Shift+N", {.control = true, .shift = true, .key = "n"}},
           Case{"CommandOrControl+q", {.control = true, .key = "q"}},
           Case{"Ctrl+Alt+Delete", {.control = true, .alt = true, .key = "Delete"}},
           Case{"control+option+del", {.control = true, .alt = true, .key = "Delete"}},
           Case{"F5", {.key = "F5"}},
           Case{"Shift+F24", {.shift = true, .key = "F24"}},
           Case{"Super+Space", {.super = true, .key = "space"}},
           Case{"Cmd+Meta+Command+Tab", {.super = true, .key = "Tab"}},
           Case{"Ctrl+Plus", {.control = true, .key = "plus"}},
           Case{"Ctrl++", {.control = true, .key = "plus"}},
           Case{"+", {.key = "plus"}},
           Case{"Ctrl+=", {.control = true, .key = "equal"}},
           Case{"Ctrl+-", {.control = true, .key = "minus"}},
           Case{"Alt+,", {.alt = true, .key = "comma"}},
           Case{"Ctrl+/", {.control = true, .key = "slash"}},
           Case{"Ctrl+[", {.control = true, .key = "bracketleft"}},
           Case{"ctrl+7", {.control = true, .key = "7"}},
           Case{"Ctrl+KeyK", {.control = true, .key = "k"}},
           Case{"Digit3", {.key = "3"}},
           Case{"Enter", {.key = "Return"}},
           Case{"Return", {.key = "Return"}},
           Case{"Esc", {.key = "Escape"}},
           Case{"Backspace", {.key = "BackSpace"}},
           Case{"PageDown", {.key = "Page_Down"}},
           Case{"ArrowUp", {.key = "Up"}},
           Case{"Shift+Left", {.shift = true, .key = "Left"}},
       }) {
    auto parsed = parse_accelerator(c.text);
    // The ASSERT ends the test at the first text that fails to parse and prints the parser's
    // error, so the field checks never read a failed result.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    // Each field is compared on its own, so a failure names both the field and the text.
    EXPECT_EQ(parsed->control, c.expected.control) << c.text;
    EXPECT_EQ(parsed->shift, c.expected.shift) << c.text;
    EXPECT_EQ(parsed->alt, c.expected.alt) << c.text;
    EXPECT_EQ(parsed->super, c.expected.super) << c.text;
    EXPECT_EQ(parsed->key, c.expected.key) << c.text;
  }
}

// Each refusal must match the exact message, which quotes the whole text and, for an unknown part,
// that part.
TEST(Accelerator, RefusesAnythingButModifiersAndExactlyOneKey) {
  struct Refused {
    const char* text;
    const char* error;
  };
  // Spaces are not trimmed, so "Ctrl " is an unknown key. An empty text and a trailing plus both
  // count as an empty part, although "+" alone is the plus key. F-keys run from 1 to 24 with no
  // leading zero. An unknown modifier is reported as an unknown key, and non-ASCII keys are
  // refused with their bytes echoed back.
  for (const Refused& r : {
           Refused{"", "invalid accelerator \"\": an empty part"},
           Refused{"Ctrl", "invalid accelerator \"Ctrl\": no key"},
           Refused{"Ctrl+Shift", "invalid accelerator \"Ctrl+Shift\": no key"},
           Refused{"Ctrl+A+B", "invalid accelerator \"Ctrl+A+B\": more than one key"},
           Refused{"Ctrl+", "invalid accelerator \"Ctrl+\": an empty part"},
           Refused{"Ctrl+Foo", "invalid accelerator \"Ctrl+Foo\": unknown key \"Foo\""},
           Refused{"F25", "invalid accelerator \"F25\": unknown key \"F25\""},
           Refused{"F0", "invalid accelerator \"F0\": unknown key \"F0\""},
           Refused{"F05", "invalid accelerator \"F05\": unknown key \"F05\""},
           Refused{"Hyper+X", "invalid accelerator \"Hyper+X\": unknown key \"Hyper\""},
           Refused{"Ctrl + A", "invalid accelerator \"Ctrl + A\": unknown key \"Ctrl \""},
           Refused{"Ctrl+\xc3\xa9", "invalid accelerator \"Ctrl+\xc3\xa9\": unknown key \"\xc3\xa9\""},
       }) {
    auto parsed = parse_accelerator(r.text);
    // ASSERT_FALSE ends the case before error() could be read from a successful result.
    ASSERT_FALSE(parsed) << r.text;
    EXPECT_EQ(parsed.error(), r.error);
  }
}

}  // namespace
