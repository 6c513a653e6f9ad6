// The spell checker's languages from GLib's language names of the locale.

#include "platform/shell/desktop/spell_checking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Per the cases, encodings and modifiers are dropped, a bare language is left out when a regional
// form of it comes earlier, repeats count once, "C", "POSIX" and empty names give nothing, and the
// input order is kept.
TEST(SpellCheckingLanguages, TheLocalesFormsWithoutEncodingOrModifier) {
  struct Case {
    std::vector<const char*> names;
    std::vector<std::string> languages;
  };
  const Case cases[] = {
      {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US"}},
      {{"de_CH.UTF-8@euro", "de_CH.UTF-8", "de_CH@euro", "de_CH", "de", "C"}, {"de_CH"}},
      // LANGUAGE=pt_BR:fr:en_GB: every language the user reads.
      {{"pt_BR", "pt", "fr", "en_GB", "en", "C"}, {"pt_BR", "fr", "en_GB"}},
      {{"sr@latin", "sr", "C"}, {"sr"}},
      {{"C.UTF-8", "C"}, {}},
      {{"POSIX"}, {}},
      {{"", "nl", "nl"}, {"nl"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> names = c.names;
    // The function reads a null-terminated array like g_get_language_names' result, so the
    // terminator is added to a copy.
    names.push_back(nullptr);
    // The first name tells a failing case apart.
    EXPECT_EQ(shell::desktop::spell_checking_languages(names.data()), c.languages) << (c.names.empty() ? "" : c.names[0]);
  }
  // A null array gives no languages.
  EXPECT_TRUE(shell::desktop::spell_checking_languages(nullptr).empty());
}

}  // namespace
