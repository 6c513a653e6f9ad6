#pragma once
// The one web context of the desktop port, made in one place: every web view
// is built on it, and the application's own page scheme is served on it.

#include <webkit2/webkit2.h>

#include "platform/shell/port/port.h"

namespace shell::desktop {

// Records the own page scheme and the web profile's folders; the context
// itself is made by the first call of web_context. A later call (a new
// application in the same process) only replaces the server of that scheme:
// the context it already has, profile included, stays.
void prepare_web_context(PortStart start);

// The web context, made on the first call: the web profile's folders made
// private, website data and the HTTP cache kept in them, cookies in a
// persistent SQLite store there, spell checking in the user's languages and
// the own page scheme registered. An error when the folders can't be made
// or written (nothing is made then; a later call tries again).
Result<WebKitWebContext*> web_context();

}  // namespace shell::desktop
