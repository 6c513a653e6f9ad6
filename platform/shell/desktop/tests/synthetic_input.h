#pragma once
// Keys and clicks made on the X server through XTest, as a keyboard and a
// mouse would make them: they reach whoever holds the grab or the focus, not
// one chosen window. X's own header stays in the .cpp (its macros clash
// with the tests').

#include <initializer_list>
#include <string_view>

namespace desktop_test {

// Presses the keys, named as X keysyms ("Control_L", "o", "Down"), in order
// and lets them go in the reverse order.
void press_keys(std::initializer_list<std::string_view> keys);

// Moves the pointer to (x, y) on the screen, in the X server's pixels.
void move_pointer(int x, int y);

// Moves the pointer to (x, y) and clicks the first button.
void click_at(int x, int y);

}  // namespace desktop_test
