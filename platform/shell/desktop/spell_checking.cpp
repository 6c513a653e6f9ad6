/*
 * Turns GLib's list of the locale's language names into spell-checker dictionary names in a single
 * pass that keeps GLib's order. Each name is either skipped or appended, and whether it is skipped
 * depends on what was already kept.
 */
#include "platform/shell/desktop/spell_checking.h"

#include <algorithm>
#include <string_view>

namespace shell::desktop {
namespace {

// The part before the first '_', so "de_DE" gives "de"; a name with no '_' comes back whole, since
// find gives npos and substr then takes everything.
std::string_view language_of(std::string_view name) { return name.substr(0, name.find('_')); }

}  // namespace

std::vector<std::string> spell_checking_languages(const char* const* language_names) {
  std::vector<std::string> languages;
  for (const char* const* name = language_names; name != nullptr && *name != nullptr; ++name) {
    const std::string_view form(*name);
    if (form.empty() || form == "C" || form == "POSIX") continue;
    if (form.find_first_of(".@") != std::string_view::npos) continue;
    const bool bare = form.find('_') == std::string_view::npos;
    // Order matters: "de_DE" then "de" keeps only "de_DE", while "de" then "de_DE" keeps both.
    const bool covered = std::ranges::any_of(languages, [&](const std::string& kept) {
      return kept == form || (bare && language_of(kept) == form);
    });
    if (!covered) languages.emplace_back(form);
  }
  return languages;
}

}  // namespace shell::desktop
