#pragma once
// The one web context of the desktop port, made in one place: every web view
// is built on it, and the application's own page scheme is served on it.

#include <webkit2/webkit2.h>

#include "platform/shell/port.h"

namespace shell::desktop {

// Makes the web context on the first call and registers the own page scheme
// on it; a later call (a new application in the same process) only replaces
// the server of that scheme.
void prepare_web_context(PortStart start);

WebKitWebContext* web_context();

}  // namespace shell::desktop
