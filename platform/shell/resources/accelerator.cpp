/*
 * Turns accelerator text into an Accelerator. parse_accelerator splits the text at "+" and tries
 * each lower-cased part with apply_modifier, which sets a modifier flag. Any part that is not a
 * modifier goes to key_of, which looks it up as a letter, digit, punctuation mark, function key,
 * standard key code or named key and gives its keysym. Modifiers may repeat, but exactly one key
 * part must be found. Each failure comes back as an error text that quotes the whole input.
 */
#include "platform/shell/resources/accelerator.h"

#include <optional>
#include <vector>


namespace shell::resources {
namespace {

// One row of a lookup: the name as it may be written and the keysym it stands for. Both views
// point into string literals, so the tables need no storage of their own.
struct Named {
  std::string_view name;
  std::string_view keysym;
};

// Keys by name (compared without regard to case) and the keysym they give.
constexpr Named named_keys[] = {
    {"space", "space"},        {"tab", "Tab"},
    {"enter", "Return"},       {"return", "Return"},
    {"escape", "Escape"},      {"esc", "Escape"},
    {"backspace", "BackSpace"}, {"delete", "Delete"},
    {"del", "Delete"},         {"insert", "Insert"},
    {"home", "Home"},          {"end", "End"},
    {"pageup", "Page_Up"},     {"pagedown", "Page_Down"},
    {"up", "Up"},              {"down", "Down"},
    {"left", "Left"},          {"right", "Right"},
    {"arrowup", "Up"},         {"arrowdown", "Down"},
    {"arrowleft", "Left"},     {"arrowright", "Right"},
    {"plus", "plus"},          {"minus", "minus"},
    {"equal", "equal"},        {"comma", "comma"},
    {"period", "period"},      {"slash", "slash"},
    {"backslash", "backslash"}, {"semicolon", "semicolon"},
    {"quote", "apostrophe"},   {"backquote", "grave"},
    {"bracketleft", "bracketleft"}, {"bracketright", "bracketright"},
    {"printscreen", "Print"},  {"pause", "Pause"},
    {"capslock", "Caps_Lock"}, {"numlock", "Num_Lock"},
    {"scrolllock", "Scroll_Lock"}, {"contextmenu", "Menu"},
    {"numpad0", "KP_0"},       {"numpad1", "KP_1"},
    {"numpad2", "KP_2"},       {"numpad3", "KP_3"},
    {"numpad4", "KP_4"},       {"numpad5", "KP_5"},
    {"numpad6", "KP_6"},       {"numpad7", "KP_7"},
    {"numpad8", "KP_8"},       {"numpad9", "KP_9"},
    {"numpadadd", "KP_Add"},   {"numpadsubtract", "KP_Subtract"},
    {"numpadmultiply", "KP_Multiply"}, {"numpaddivide", "KP_Divide"},
    {"numpaddecimal", "KP_Decimal"}, {"numpadenter", "KP_Enter"},
    {"audiovolumeup", "XF86AudioRaiseVolume"}, {"audiovolumedown", "XF86AudioLowerVolume"},
    {"audiovolumemute", "XF86AudioMute"}, {"mediaplaypause", "XF86AudioPlay"},
};

// Punctuation characters written as themselves.
constexpr Named punctuation[] = {
    {"=", "equal"},     {"-", "minus"},      {"+", "plus"},        {",", "comma"},
    {".", "period"},    {"/", "slash"},      {"\\", "backslash"},  {";", "semicolon"},
    {"'", "apostrophe"}, {"`", "grave"},     {"[", "bracketleft"}, {"]", "bracketright"},
    {"*", "asterisk"},  {"!", "exclam"},     {"@", "at"},          {"#", "numbersign"},
    {"$", "dollar"},    {"%", "percent"},    {"^", "asciicircum"}, {"&", "ampersand"},
    {"~", "asciitilde"},
};

// Lowers only ASCII A to Z and leaves every other byte unchanged, so names are matched without
// regard to case only for ASCII letters.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Applies a modifier name to `accelerator`; false when `name` is none.
bool apply_modifier(const std::string& name, Accelerator& accelerator) {
  // The names are compared exactly as given, so the caller must pass the token already lowered.
  // "CmdOrCtrl" in its four spellings lands on control, just as "Ctrl" does.
  if (name == "ctrl" || name == "control" || name == "cmdorctrl" || name == "commandorcontrol" ||
      name == "cmdorcontrol" || name == "commandorctrl") {
    accelerator.control = true;
  } else if (name == "cmd" || name == "command" || name == "super" || name == "meta") {
    accelerator.super = true;
  } else if (name == "alt" || name == "option") {
    accelerator.alt = true;
  } else if (name == "shift") {
    accelerator.shift = true;
  } else {
    // Not a modifier, so the caller goes on to try the token as a key.
    return false;
  }
  return true;
}

// Single characters are handled before any lowering. A letter comes out lower case ("A" gives
// "a"), a digit stays itself, and any other character must be in the punctuation table.
std::optional<std::string> key_of(std::string_view token) {
  if (token.size() == 1) {
    const char c = token.front();
    if (is_letter(c)) return lower(token);
    if (is_digit(c)) return std::string(token);
    for (const Named& entry : punctuation)
      if (entry.name == token) return std::string(entry.keysym);
    return std::nullopt;
  }
  // Longer names are matched in lower case: "PageUp" becomes "pageup" and finds "Page_Up".
  const std::string name = lower(token);
  // F1 to F24.
  if (name.size() <= 3 && name.front() == 'f') {
    // Only "f" followed by one or two characters gets here. A non-digit ends the match with none
    // instead of going on to the named table, so "fx" is unknown.
    int number = 0;
    for (char c : name.substr(1)) {
      if (!is_digit(c)) return std::nullopt;
      number = number * 10 + (c - '0');
    }
    // The leading-zero test turns away "f0" and "f05". "f12" gives 12 and the keysym "F12", while
    // "f25" is out of range.
    if (number >= 1 && number <= 24 && name[1] != '0') return "F" + std::to_string(number);
    return std::nullopt;
  }
  // The standard key codes "KeyA" and "Digit1".
  if (name.size() == 4 && name.starts_with("key") && is_letter(name[3])) return std::string(1, name[3]);
  if (name.size() == 6 && name.starts_with("digit") && is_digit(name[5])) return std::string(1, name[5]);
  for (const Named& entry : named_keys)
    if (entry.name == name) return std::string(entry.keysym);
  return std::nullopt;
}

std::unexpected<std::string> invalid(std::string_view text, std::string_view why) {
  return std::unexpected("invalid accelerator \"" + std::string(text) + "\": " + std::string(why));
}

}  // namespace

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text) {
  // "+" separates; a "+" that ends the text after one ("Ctrl++") or stands
  // alone is the plus key itself.
  std::vector<std::string_view> tokens;
  // For "Ctrl++", "Ctrl" is taken and then the remaining lone "+" is kept whole as a token.
  // "Ctrl+" leaves an empty last part and "A++B" an empty middle part, and both are refused below.
  // Text without "+" is a single token.
  std::string_view rest = text;
  while (true) {
    const std::size_t bar = rest.find('+');
    if (bar == std::string_view::npos) {
      tokens.push_back(rest);
      break;
    }
    if (bar == 0 && rest.size() == 1) {
      tokens.push_back(rest);
      break;
    }
    tokens.push_back(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
  }
  Accelerator accelerator;
  std::optional<std::string> key;
  // Tokens are tried as modifiers first, so "Meta" or "Shift" never reach key_of. A second key is
  // refused only once it is known to be valid, so "A+Foo" reports the unknown key rather than two
  // keys.
  for (std::string_view token : tokens) {
    // Empty input also lands here, because it splits into a single empty token.
    if (token.empty()) return invalid(text, "an empty part");
    if (apply_modifier(lower(token), accelerator)) continue;
    auto found = key_of(token);
    if (!found) return invalid(text, "unknown key \"" + std::string(token) + "\"");
    if (key) return invalid(text, "more than one key");
    key = std::move(*found);
  }
  // Text made only of modifiers, such as "Ctrl+Shift", gives this error.
  if (!key) return invalid(text, "no key");
  accelerator.key = std::move(*key);
  return accelerator;
}

}  // namespace shell::resources
