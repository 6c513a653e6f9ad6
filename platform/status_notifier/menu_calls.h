#pragma once
// The answers of the dbusmenu methods for a menu tree: the root has id 0 and
// every entry has its depth-first number + 1 (a submenu before its
// children). Pure: the calls come from any peer on the session bus, already
// checked against the methods' signatures by GDBus, and are answered from the
// entries and the layout's revision alone.

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

struct MenuAnswer {
  GVariant* reply = nullptr;         // owned: the reply tuple, or none for an empty reply
  std::optional<std::string> error;  // an invalid-arguments error instead of a reply
  std::vector<std::size_t> clicked;  // numbers of the entries clicked, to deliver after replying

  MenuAnswer() = default;
  MenuAnswer(MenuAnswer&& other) noexcept;
  MenuAnswer& operator=(MenuAnswer&&) = delete;
  MenuAnswer(const MenuAnswer&) = delete;
  ~MenuAnswer();
};

// `parameters` has the method's input signature; an unknown method is an
// error. GetLayout answers with `revision`. Only a click on an enabled
// standard or check entry is reported in `clicked`.
MenuAnswer answer_menu_call(const std::vector<MenuEntry>& menu, std::uint32_t revision, std::string_view method,
                            GVariant* parameters);

// The interface's property values; none for an unknown name.
GVariant* menu_property(std::string_view name);

}  // namespace status_notifier
