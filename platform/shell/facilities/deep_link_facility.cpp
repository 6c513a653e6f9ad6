// Deep links: the configured URL schemes, registered for the user through the
// port; the current deep links of the launch; forwarded command lines turned
// into the "deep-link://new-url" event.

#include "platform/shell/app/app.h"
#include "platform/shell/app/state.h"
#include "platform/shell/core/deep_link_rules.h"
#include "platform/shell/facilities/facilities.h"

namespace shell {
namespace {

// Registry key; deep_link_state reads under the same name, so a state stored under another name
// reads as absent.
constexpr std::string_view deep_link_name = "deep-link";

// Null when the facility was not initialised, which each caller below checks before anything else.
std::shared_ptr<core::DeepLinkState> deep_link_state(const AppHandle& app) {
  return facility_record<core::DeepLinkState>(app, deep_link_name);
}

}  // namespace

Facility deep_link_facility() {
  auto initialize = [](AppHandle app) -> Result<> {
    // Computed once, at initialisation, from the context's settings and the launch arguments, so
    // the schemes and the launch's own link are fixed from then on.
    auto state = std::make_shared<core::DeepLinkState>(
        core::deep_link_state_at_launch(context(app), launch_arguments(app)));
    core::set_facility_state(app.state->core.facilities, deep_link_name, std::move(state));
    return {};
  };
  return Facility{.name = std::string(deep_link_name), .initialize = std::move(initialize), .page_scripts = {}};
}

bool deep_link_present(const AppHandle& app) { return deep_link_state(app) != nullptr; }

Result<> deep_link_register_all(const AppHandle& app) {
  auto state = deep_link_state(app);
  if (state == nullptr) return fail("the deep-link facility is not initialised");
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error());
  // All configured schemes go to the port in one call, under the same entry name and display name
  // that the autostart entry uses.
  return (*port)->register_schemes((*port)->self, SchemeHandler{.entry_name = desktop_entry_name(app),
                                                                .display_name = display_name(app),
                                                                .schemes = state->schemes});
}

Result<std::optional<std::vector<url::Url>>> deep_link_current(const AppHandle& app) {
  auto state = deep_link_state(app);
  if (state == nullptr) return fail("the deep-link facility is not initialised");
  // The observed step runs before the state is read; if it fails, its error is returned instead of
  // the links.
  if (auto observed = observe_step(app, "current deep links"); !observed) return std::unexpected(observed.error());
  return state->current;
}

void deep_link_handle_arguments(const AppHandle& app, std::span<const std::string> arguments) {
  auto state = deep_link_state(app);
  if (state == nullptr) return;
  // take_forwarded_link decides whether the arguments qualify and yields the payload; otherwise
  // nothing is emitted. Without the facility, forwarded launches are ignored without an error.
  if (auto payload = core::take_forwarded_link(*state, arguments)) emit(app, deep_link_event, *payload);
}

}  // namespace shell
