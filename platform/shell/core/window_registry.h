#pragma once
// The application's windows by label.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

struct WindowRegistry {
  std::vector<std::pair<std::string, WindowHandle>> windows;  // in creation order
};

// An empty label, or one that is taken, is an error.
Result<> add_window(WindowRegistry& registry, std::string label, WindowHandle window);
std::optional<WindowHandle> find_window(const WindowRegistry& registry, std::string_view label);
// Forgets the window (when it is destroyed); false when there was none.
bool remove_window(WindowRegistry& registry, std::string_view label);

}  // namespace shell::core
