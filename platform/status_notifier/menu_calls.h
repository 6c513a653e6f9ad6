#pragma once
// The answers of the dbusmenu methods for a fixed menu: a root (id 0) whose
// children are the entries with ids 1, 2, ... in order. Pure: the calls come
// from any peer on the session bus, already checked against the methods'
// signatures by GDBus, and are answered from the entries alone.

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status_notifier/status_notifier.h"

namespace status_notifier {

struct MenuAnswer {
  GVariant* reply = nullptr;         // owned: the reply tuple, or none for an empty reply
  std::optional<std::string> error;  // an invalid-arguments error instead of a reply
  std::vector<std::size_t> clicked;  // indexes of the entries clicked, to deliver after replying

  MenuAnswer() = default;
  MenuAnswer(MenuAnswer&& other) noexcept;
  MenuAnswer& operator=(MenuAnswer&&) = delete;
  MenuAnswer(const MenuAnswer&) = delete;
  ~MenuAnswer();
};

// `parameters` has the method's input signature; an unknown method is an
// error.
MenuAnswer answer_menu_call(const std::vector<MenuEntry>& menu, std::string_view method, GVariant* parameters);

// The interface's property values; none for an unknown name.
GVariant* menu_property(std::string_view name);

}  // namespace status_notifier
