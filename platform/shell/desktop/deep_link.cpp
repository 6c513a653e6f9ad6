// Deep links: the configured URL schemes, registered for the user as a
// desktop entry that is the default handler of x-scheme-handler/<scheme>;
// the current deep links of the launch; forwarded command lines turned into
// the "deep-link://new-url" event.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>

#include "platform/shell/core/deep_link_rules.h"
#include "platform/shell/desktop/app_state.h"
#include "platform/shell/desktop/desktop_entry.h"
#include "platform/shell/facilities.h"
#include "platform/shell/runtime.h"

namespace shell {
namespace {

using core::DeepLinkState;

// Null when the deep-link facility was never initialised.
std::shared_ptr<DeepLinkState> deep_link_state(const AppHandle& app) {
  return desktop::facility_record<DeepLinkState>(app, "deep-link");
}

// Takes ownership of the GError and frees it, so callers must not use it afterwards; a null error
// reads as "unknown error".
std::string glib_message(GError* error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

}  // namespace

Facility deep_link_facility() {
  auto initialize = [](AppHandle app) -> Result<> {
    // The schemes and the launch's current links are worked out once, from the configuration and
    // the process arguments, when the facility starts.
    auto state = std::make_shared<DeepLinkState>(core::deep_link_state_at_launch(context(app), process_arguments()));
    desktop::set_facility_record(app, "deep-link", std::move(state));
    return {};
  };
  return Facility{.name = "deep-link", .initialize = std::move(initialize), .page_scripts = {}};
}

bool deep_link_present(const AppHandle& app) { return deep_link_state(app) != nullptr; }

Result<> deep_link_register_all(const AppHandle& app) {
  auto state = deep_link_state(app);
  if (state == nullptr) return fail("the deep-link facility is not initialised");
  // With no configured schemes nothing is written and registration succeeds.
  if (state->schemes.empty()) return {};

  auto program = desktop::exec_program();
  if (!program) return std::unexpected(program.error());

  // The "%u" field code lets the desktop pass one URL to the program; NoDisplay keeps this entry
  // out of application menus.
  desktop::DesktopEntry entry{.name = desktop::display_name(app), .exec = {*program, "%u"}, .mime_types = {},
                              .no_display = true};
  // For example, a scheme "myapp" gives the type "x-scheme-handler/myapp".
  for (const auto& scheme : state->schemes) entry.mime_types.push_back("x-scheme-handler/" + scheme);

  const std::string file_name = desktop::desktop_file_name(app);
  const auto path = std::filesystem::path(g_get_user_data_dir()) / "applications" / file_name;
  if (auto written = desktop::write_file(path, desktop::render(entry)); !written) {
    return fail("can't register the link schemes: " + written.error().message);
  }

  // GIO finds the entry by its file name among the data folders, so it must be written first.
  GDesktopAppInfo* info = g_desktop_app_info_new(file_name.c_str());
  if (info == nullptr) return fail("can't register the link schemes: " + path.string() + " is not a usable desktop entry");
  // Stops at the first type that can't be set; types set before it stay with this entry.
  for (const auto& type : entry.mime_types) {
    GError* error = nullptr;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info), type.c_str(), &error)) {
      g_object_unref(info);
      return fail("can't make " + file_name + " the handler of " + type + ": " + glib_message(error));
    }
  }
  g_object_unref(info);
  return {};
}

Result<std::optional<std::vector<url::Url>>> deep_link_current(const AppHandle& app) {
  auto state = deep_link_state(app);
  if (state == nullptr) return fail("the deep-link facility is not initialised");
  return state->current;
}

// Ignored when the facility is absent; an event is emitted only when take_forwarded_link finds a
// link in the forwarded arguments.
void deep_link_handle_arguments(const AppHandle& app, std::span<const std::string> arguments) {
  auto state = deep_link_state(app);
  if (state == nullptr) return;
  if (auto payload = core::take_forwarded_link(*state, arguments)) emit(app, deep_link_event, *payload);
}

}  // namespace shell
