#pragma once
// The facilities of a running application, by name, in the order they were
// initialised, each with the record it keeps.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/types/shell_types.h"

namespace shell::core {

struct RegisteredFacility {
  std::string name;
  std::vector<std::string> page_scripts;
  std::shared_ptr<void> state;  // the facility's own record, or none
};

struct FacilityRegistry {
  std::vector<RegisteredFacility> entries;
};

bool facility_registered(const FacilityRegistry& registry, std::string_view name);
RegisteredFacility* find_facility(FacilityRegistry& registry, std::string_view name);

// Registers the facility under its name, then runs its initialiser (which
// may set the facility's state). A name that is already taken, or an
// initialiser that fails, is an error, and the facility is not registered.
Result<> initialize_facility(FacilityRegistry& registry, const AppHandle& app, Facility facility);

// The record a facility stored under `name`, or none.
void set_facility_state(FacilityRegistry& registry, std::string_view name, std::shared_ptr<void> state);
template <class T>
std::shared_ptr<T> facility_state(FacilityRegistry& registry, std::string_view name) {
  RegisteredFacility* entry = find_facility(registry, name);
  return entry ? std::static_pointer_cast<T>(entry->state) : nullptr;
}

// Every registered facility's page scripts, in registration order.
std::vector<std::string> all_page_scripts(const FacilityRegistry& registry);

}  // namespace shell::core
