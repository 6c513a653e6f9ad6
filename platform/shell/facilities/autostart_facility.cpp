// Starting at log-in: the facility keeps the extra arguments of the entry;
// the port writes, removes and reads the entry.

#include "platform/shell/app/state.h"
#include "platform/shell/facilities/facilities.h"

namespace shell {
namespace {

// Key under which the record is stored in the facility registry and looked up again by
// autostart_of; both uses must agree, or every call reports the facility as not added.
constexpr std::string_view autostart_name = "autostart";

struct AutostartRecord {
  std::vector<std::string> extra_arguments;
};

struct Autostart {
  const Port* port;
  AutostartEntry entry;
};

// Builds the port and the entry for one call. It fails with a message when the facility was never
// initialised and passes on the port's own error. Otherwise it joins the app's desktop entry name
// and display name with the stored extra arguments. The enable, disable and query calls each
// rebuild it, so nothing is cached between calls.
Result<Autostart> autostart_of(const AppHandle& app) {
  auto record = facility_record<AutostartRecord>(app, autostart_name);
  if (!record) return fail("the autostart facility is not added");
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  return Autostart{*port, AutostartEntry{.entry_name = desktop_entry_name(app),
                                         .display_name = display_name(app),
                                         .extra_arguments = record->extra_arguments}};
}

}  // namespace

Facility autostart_facility(std::vector<std::string> extra_arguments) {
  // The arguments are moved into the lambda once, and each initialisation copies them into a new
  // record.
  auto initialize = [extra_arguments = std::move(extra_arguments)](AppHandle app) -> Result<> {
    core::set_facility_state(app.state->core.facilities, autostart_name,
                             std::make_shared<AutostartRecord>(AutostartRecord{extra_arguments}));
    return {};
  };
  return Facility{.name = std::string(autostart_name), .initialize = std::move(initialize), .page_scripts = {}};
}

Result<> autostart_enable(const AppHandle& app) {
  auto autostart = autostart_of(app);
  if (!autostart) return std::unexpected(autostart.error());
  // Enable and disable differ only in the flag they pass; the port's own self value always goes
  // first.
  return autostart->port->set_autostart(autostart->port->self, autostart->entry, true);
}

Result<> autostart_disable(const AppHandle& app) {
  auto autostart = autostart_of(app);
  if (!autostart) return std::unexpected(autostart.error());
  return autostart->port->set_autostart(autostart->port->self, autostart->entry, false);
}

Result<bool> autostart_is_enabled(const AppHandle& app) {
  auto autostart = autostart_of(app);
  if (!autostart) return std::unexpected(autostart.error());
  return autostart->port->autostart_enabled(autostart->port->self, autostart->entry);
}

}  // namespace shell
