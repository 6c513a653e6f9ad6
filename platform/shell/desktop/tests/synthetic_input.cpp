/*
 * Drives the X server's keyboard and pointer through XTest for desktop tests, over one display
 * connection shared by the whole process. Each call turns its key names or coordinates into fake
 * events and flushes them so they leave at once. press_keys resolves every name before sending
 * anything, so an unknown name throws without leaving a key down.
 */
#include "platform/shell/desktop/tests/synthetic_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace desktop_test {
namespace {

// A connection of its own, kept for the process.
Display* display() {
  // A function-local static is opened only on first use; if that fails, the null stays and every
  // later call throws again instead of retrying.
  static Display* const opened = XOpenDisplay(nullptr);
  if (opened == nullptr) throw std::runtime_error("can't open the X display");
  return opened;
}

KeyCode key_code(std::string_view name) {
  const KeySym symbol = XStringToKeysym(std::string(name).c_str());
  // NoSymbol means the name is no keysym, and keycode 0 means the current keymap has no key for
  // it; both reach the throw below.
  const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(display(), symbol) : 0;
  if (code == 0) throw std::runtime_error("no key for " + std::string(name));
  return code;
}

}  // namespace

void press_keys(std::initializer_list<std::string_view> keys) {
  std::vector<KeyCode> codes;
  // Every name is resolved before the first event, so a bad name throws with no key left pressed.
  for (std::string_view key : keys) codes.push_back(key_code(key));
  for (KeyCode code : codes) XTestFakeKeyEvent(display(), code, True, CurrentTime);
  // For {"Control_L", "o"} this sends Control down, o down, o up, Control up, the order in which a
  // chord is typed.
  for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    XTestFakeKeyEvent(display(), *code, False, CurrentTime);
  // XTest requests wait in Xlib's output buffer until flushed.
  XFlush(display());
}

void move_pointer(int x, int y) {
  // Screen -1 is the screen the pointer is on.
  XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
  XFlush(display());
}

void click_at(int x, int y) {
  XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
  // Button 1 goes down and up at the new position.
  XTestFakeButtonEvent(display(), 1, True, CurrentTime);
  XTestFakeButtonEvent(display(), 1, False, CurrentTime);
  XFlush(display());
}

}  // namespace desktop_test
