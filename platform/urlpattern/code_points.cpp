/*
 * Encodes code points as UTF-8 and decides which code points may appear in a pattern name, using
 * ICU's ID_Start and ID_Continue properties for everything but a few fixed characters.
 */
#include "platform/urlpattern/code_points.h"

#include <unicode/uchar.h>

namespace urlpattern {

// Picks one to four bytes by range. For example, U+00E9 falls below 0x800, so it becomes
// 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ECMAScript's IdentifierStart is ID_Start, "$" and "_"; IdentifierPart is
// ID_Continue, "$", U+200C and U+200D.
bool is_valid_name_code_point(char32_t c, bool first) {
  // "$" and "_" are tested before the first/other split because both productions accept them in
  // any position.
  if (c == U'$' || c == U'_') return true;
  if (first) return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
  if (c == 0x200C || c == 0x200D) return true;
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

}  // namespace urlpattern
