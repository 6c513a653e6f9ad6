// The program's line in the user's default-handler list: set when it is
// missing or names another handler, and every line that is not the
// program's kept byte for byte.

#include "platform/mimeapps/default_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mimeapps::with_default_handler;

// The one type every case passes; keys of any other type in the fixtures must come out as they
// went in.
const std::vector<std::string> types = {"x-scheme-handler/sorbenta"};
// The expected strings spell this desktop id out literally, so changing it means changing every
// fixture below.
constexpr const char* id = "org.morvane.sorbenta.desktop";

// One before/after pair; `name` only labels a failing expectation.
struct Case {
  const char* name;
  std::string before;
  std::string after;
};

// Expected output for an empty list: the default key carries the bare id with no trailing
// semicolon, the added association carries it with one, and a blank line separates the two groups.
// It is also a fixed point, so it serves as the input of "already in place" and as the prefix of
// the removed-associations cases.
const std::string written_fresh =
    "[Default Applications]\n"
    "x-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n"
    "\n"
    "[Added Associations]\n"
    "x-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;\n";

// Other programs' defaults, comments, other groups and a line GKeyFile
// would rewrite ("key = value"), none of them the program's.
const std::string others =
    "# Managed by hand; keep this comment.\n"
    "[Default Applications]\n"
    "text/html=firefox-esr.desktop\n"
    "x-scheme-handler/mailto = thunderbird.desktop;\n"
    "# x-scheme-handler/sorbenta=commented-out.desktop\n"
    "\n"
    "[Other Group]\n"
    "x-scheme-handler/sorbenta=not-a-default.desktop\n"
    "\n"
    "[Added Associations]\n"
    "image/png=org.gnome.eog.desktop;gimp.desktop;\n";

// Cases to note: with CR LF, spaces around '=' and ';' and no final line break, a key already
// naming the id first is left alone. Of two equal keys only the later is rewritten. An added
// association gets the id appended after a supplied ';'. Emptying a removed-associations key drops
// the whole line but keeps its header. Each repeated [Removed Associations] group is edited. An
// unclosed header is no group, so both groups are appended after a blank line. A new key goes
// right after its group header, ahead of comments.
const Case cases[] = {
    {"no list yet", "", written_fresh},
    {"already in place", written_fresh, written_fresh},
    {"others' lines only", others,
     "# Managed by hand; keep this comment.\n"
     "[Default Applications]\n"
     "text/html=firefox-esr.desktop\n"
     "x-scheme-handler/mailto = thunderbird.desktop;\n"
     "x-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n"
     "# x-scheme-handler/sorbenta=commented-out.desktop\n"
     "\n"
     "[Other Group]\n"
     "x-scheme-handler/sorbenta=not-a-default.desktop\n"
     "\n"
     "[Added Associations]\n"
     "image/png=org.gnome.eog.desktop;gimp.desktop;\n"
     "x-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;\n"},
    {"in place among others' lines, no final line break, spaces and CR LF",
     "# mine\r\n[Default Applications]\r\ntext/html=firefox-esr.desktop\r\n"
     "x-scheme-handler/sorbenta = org.morvane.sorbenta.desktop ;other.desktop;\r\n[Other Group]\r\nkey=value",
     "# mine\r\n[Default Applications]\r\ntext/html=firefox-esr.desktop\r\n"
     "x-scheme-handler/sorbenta = org.morvane.sorbenta.desktop ;other.desktop;\r\n[Other Group]\r\nkey=value"},
    {"another handler is the default",
     "[Default Applications]\nx-scheme-handler/sorbenta=old-sorbenta.desktop\ntext/plain=gedit.desktop\n"
     "[Added Associations]\nx-scheme-handler/sorbenta=old-sorbenta.desktop\n",
     "[Default Applications]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\ntext/plain=gedit.desktop\n"
     "[Added Associations]\nx-scheme-handler/sorbenta=old-sorbenta.desktop;org.morvane.sorbenta.desktop;\n"},
    {"the later of two equal keys counts",
     "[Default Applications]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n"
     "x-scheme-handler/sorbenta=other.desktop\n"
     "[Added Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;\n",
     "[Default Applications]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n"
     "x-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n"
     "[Added Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;\n"},
    {"taken out of the removed associations",
     written_fresh + "\n[Removed Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;x.desktop;\n"
                     "text/plain=org.morvane.sorbenta.desktop;\n",
     written_fresh + "\n[Removed Associations]\nx-scheme-handler/sorbenta=x.desktop;\n"
                     "text/plain=org.morvane.sorbenta.desktop;\n"},
    {"every removed association goes, the one that counts and those it hides",
     written_fresh + "[Removed Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;a.desktop\n"
                     "[Removed Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n",
     written_fresh + "[Removed Associations]\nx-scheme-handler/sorbenta=a.desktop;\n[Removed Associations]\n"},
    {"a removed association of the program's alone goes",
     written_fresh + "[Removed Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n",
     written_fresh + "[Removed Associations]\n"},
    {"lines before any group and lines a reader can't use are kept",
     "stray=line\nnot a key line\n[Default Applications\n",
     "stray=line\nnot a key line\n[Default Applications\n\n" + written_fresh},
    {"an empty group gets the key after its header",
     "[Default Applications]\n# empty\n\n[Added Associations]\n",
     "[Default Applications]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop\n# empty\n\n"
     "[Added Associations]\nx-scheme-handler/sorbenta=org.morvane.sorbenta.desktop;\n"},
};

// The second expectation runs for every case, including those whose output differs from their
// input, so each expected `after` must itself come back unchanged from with_default_handler.
TEST(DefaultHandlers, OnlyTheProgramsKeysChange) {
  for (const Case& c : cases) {
    const std::string after = with_default_handler(c.before, types, id);
    EXPECT_EQ(after, c.after) << c.name;
    // What it wrote is in place: the next start writes nothing.
    EXPECT_EQ(with_default_handler(after, types, id), after) << c.name;
  }
}

// Types are written in the order given, one key per type in each group, and both groups are built
// in the same layout as written_fresh.
TEST(DefaultHandlers, EveryTypeGetsItsKey) {
  const std::string after = with_default_handler("", {"x-scheme-handler/a", "x-scheme-handler/b"}, id);
  EXPECT_EQ(after,
            "[Default Applications]\n"
            "x-scheme-handler/a=org.morvane.sorbenta.desktop\n"
            "x-scheme-handler/b=org.morvane.sorbenta.desktop\n"
            "\n"
            "[Added Associations]\n"
            "x-scheme-handler/a=org.morvane.sorbenta.desktop;\n"
            "x-scheme-handler/b=org.morvane.sorbenta.desktop;\n");
}

}  // namespace
