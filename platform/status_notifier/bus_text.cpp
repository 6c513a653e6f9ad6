#include <glib.h>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

// With an explicit length a NUL byte fails the check too.
bool is_bus_text(std::string_view text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

}  // namespace status_notifier
