/*
 * Keeps facilities in a vector in registration order and finds them by a linear search on exact
 * name. initialize_facility appends the entry before it runs the initialiser, so the initialiser
 * can already look up its own entry, for example to store state with set_facility_state. If the
 * initialiser fails, the entry is removed again.
 */
#include "platform/shell/core/facility_registry.h"

#include <algorithm>
#include <utility>

namespace shell::core {
namespace {

// Takes the entry vector as either const or non-const, so facility_registered and find_facility
// share one search; it returns the first entry whose name matches exactly.
auto find_entry(auto& entries, std::string_view name) {
  return std::find_if(entries.begin(), entries.end(),
                      [name](const RegisteredFacility& entry) { return entry.name == name; });
}

}  // namespace

bool facility_registered(const FacilityRegistry& registry, std::string_view name) {
  return find_entry(registry.entries, name) != registry.entries.end();
}

RegisteredFacility* find_facility(FacilityRegistry& registry, std::string_view name) {
  auto found = find_entry(registry.entries, name);
  // The pointer points into the vector, so a later push_back to the registry can invalidate it.
  return found == registry.entries.end() ? nullptr : &*found;
}

Result<> initialize_facility(FacilityRegistry& registry, const AppHandle& app, Facility facility) {
  if (facility.name.empty()) return fail("a facility needs a name");
  if (facility_registered(registry, facility.name))
    return fail("facility \"" + facility.name + "\" is already registered");
  // The name is copied so the entry can be found again after the initialiser has run, since the
  // initialiser may have grown the vector.
  const std::string name = facility.name;
  registry.entries.push_back({name, std::move(facility.page_scripts), nullptr});
  if (facility.initialize) {
    // The initialiser may register further facilities, so the entry is
    // looked up by name again afterwards rather than held by reference.
    Result<> initialised = facility.initialize(app);
    if (!initialised) {
      auto entry = find_entry(registry.entries, name);
      // Only the failed entry is erased; any facilities its initialiser registered stay
      // registered.
      if (entry != registry.entries.end()) registry.entries.erase(entry);
      return initialised;
    }
  }
  return {};
}

void set_facility_state(FacilityRegistry& registry, std::string_view name, std::shared_ptr<void> state) {
  if (RegisteredFacility* entry = find_facility(registry, name)) entry->state = std::move(state);
}

std::vector<std::string> all_page_scripts(const FacilityRegistry& registry) {
  std::vector<std::string> scripts;
  // Scripts are concatenated in entry order; a facility with no scripts adds nothing.
  for (const auto& entry : registry.entries)
    scripts.insert(scripts.end(), entry.page_scripts.begin(), entry.page_scripts.end());
  return scripts;
}

}  // namespace shell::core
