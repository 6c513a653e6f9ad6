#pragma once
// The languages that text fields are spell-checked in: the user's, from the
// locale, as the desktop's spell checker names its dictionaries.

#include <string>
#include <vector>

namespace shell::desktop {

// From GLib's language names of the locale (g_get_language_names: e.g.
// "de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"), in order: the forms
// without encoding or modifier ("de_DE"), and a bare language ("fr") only
// where no form of it with a territory came before; "C" and "POSIX" are not
// languages. No duplicates.
std::vector<std::string> spell_checking_languages(const char* const* language_names);

}  // namespace shell::desktop
