#pragma once
// The port's tray records in the terms of the status-notifier item: its
// settings (title, tooltip, icon, visibility, the menu tree) and its clicks.

#include <functional>

#include "platform/shell/port/port.h"
#include "platform/status_notifier/status_notifier.h"

namespace shell::desktop {

// The item's settings for `spec`. An icon whose pixels don't make its size
// is left out, as is an entry's picture that can't be encoded.
status_notifier::ItemSettings tray_item_settings(const TraySpec& spec);

// The item's click handler that tells `clicked` in the port's terms: the
// primary click is the left button, the secondary one (the convention's
// SecondaryActivate) the middle one, a context-menu request the right one.
// None when `clicked` is empty.
status_notifier::Clicked tray_click_handler(std::function<void(TrayClick)> clicked);

}  // namespace shell::desktop
