/*
 * Keeps the application's windows as label and handle pairs in one vector, in the order they were
 * added. add_window rejects an empty label or one already present, so each label names at most one
 * window, and find_window and remove_window look labels up by a linear search.
 */
#include "platform/shell/core/window_registry.h"

#include <algorithm>

namespace shell::core {
namespace {

// Takes the vector by deduced reference, so the same search serves the const lookup and the
// mutable removal.
auto find_entry(auto& windows, std::string_view label) {
  return std::find_if(windows.begin(), windows.end(), [label](const auto& entry) { return entry.first == label; });
}

}  // namespace

Result<> add_window(WindowRegistry& registry, std::string label, WindowHandle window) {
  if (label.empty()) return fail("a window needs a label");
  if (find_entry(registry.windows, label) != registry.windows.end())
    return fail("a window labelled \"" + label + "\" already exists");
  // Appending keeps creation order.
  registry.windows.emplace_back(std::move(label), std::move(window));
  return {};
}

std::optional<WindowHandle> find_window(const WindowRegistry& registry, std::string_view label) {
  auto found = find_entry(registry.windows, label);
  if (found == registry.windows.end()) return std::nullopt;
  return found->second;
}

bool remove_window(WindowRegistry& registry, std::string_view label) {
  auto found = find_entry(registry.windows, label);
  if (found == registry.windows.end()) return false;
  // Erasing shifts the later windows down and keeps their order.
  registry.windows.erase(found);
  return true;
}

}  // namespace shell::core
