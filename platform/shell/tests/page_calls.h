#pragma once
// Calls of the shell's page commands as the service's dashboard makes them,
// through the page bridge and its permission check, on the recording port:
// an application with the windows "main" and "other" on the dashboard, the
// image, menu, tray and resources commands granted to both, the
// application's own tray "sorbenta-tray", and the channel messages that
// reached a page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/acl/authority.h"
#include "platform/acl/remote_origin.h"
#include "platform/shell/test_port/driver.h"

namespace page_calls {

using nlohmann::json;

inline constexpr std::string_view dashboard = "https://www.example.test/dashboard";

inline shell::AppContext context() {
  shell::AppContext context;
  context.config.identifier = "org.example.menus";
  context.package.name = "Menus Test";
  context.package.version = *semver::parse("1.2.3");
  acl::PermissionTable table;
  auto remote = acl::compile_remote_origin("https://www.example.test/*");
  const acl::CommandGrant web{*remote, {*glob::compile("*")}, {}, std::nullopt};
  const std::pair<const char*, std::vector<const char*>> plugins[] = {
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"menu",
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
        "set_as_app_menu", "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "text",
        "set_text", "is_enabled", "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
        "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
      {"resources", {"close"}},
  };
  for (const auto& [plugin, commands] : plugins)
    for (const char* command : commands)
      table.allowed_commands[std::string("plugin:") + plugin + "|" + command] = {web};
  context.permissions = std::make_shared<const acl::Authority>(acl::make_authority({}, std::move(table)));
  return context;
}

// Quits on the application tray's "quit", as the program's own tray does.
inline shell::test_port::BuiltApp dashboard_app() {
  shell::AppBuilder builder = shell::app_builder_default();
  shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
    for (const char* label : {"main", "other"}) {
      auto built = shell::build_window(app, shell::window_builder(label, *url::parse(std::string(dashboard))));
      if (!built) return std::unexpected(built.error());
    }
    shell::TrayBuilder tray = shell::tray_builder("sorbenta-tray");
    auto quit = shell::menu_item(app, "quit", "Quit", true, std::nullopt);
    if (!quit) return std::unexpected(quit.error());
    tray.menu = shell::Menu{{*quit}};
    tray.on_menu_event = [](const shell::AppHandle& handle, const shell::MenuEvent& event) {
      if (event.id == "quit") shell::exit_app(handle, 0);
    };
    return shell::tray_build(app, std::move(tray));
  });
  return shell::test_port::build_app(std::move(builder), context());
}

// The reply to `command` from the dashboard in window `label`: {"ok": value} or {"error": text}.
inline json call(const shell::AppHandle& app, std::string_view command, const json& args = json::object(),
                 std::string_view label = "main") {
  // As the core script writes it: the key first.
  const std::string body = R"({"key":)" + json(shell::test_port::webview_key(app, label)).dump() +
                           R"(,"cmd":)" + json(command).dump() + R"(,"args":)" + args.dump() +
                           R"(,"from":"https://www.example.test"})";
  const auto reply = shell::test_port::post_page_message(app, label, std::string(dashboard), body);
  return reply ? json::parse(*reply) : json("(no reply)");
}

inline json ok(json value) { return json{{"ok", std::move(value)}}; }
inline json error(std::string text) { return json{{"error", std::move(text)}}; }

// The result of a call that must succeed.
inline json value_of(const json& reply) {
  if (!reply.is_object() || !reply.contains("ok")) {
    ADD_FAILURE() << "the call failed: " << reply.dump();
    return nullptr;
  }
  return reply["ok"];
}

inline std::string channel(int id) { return "__CHANNEL__:" + std::to_string(id); }

struct ChannelMessage {
  int channel;
  json message;
  bool operator==(const ChannelMessage&) const = default;
};

// The channel messages among the scripts evaluated in the window's web view
// from position `from` on.
inline std::vector<ChannelMessage> channel_messages(const shell::AppHandle& app, std::string_view label,
                                                    std::size_t from = 0) {
  std::vector<ChannelMessage> found;
  const auto* record = shell::test_port::window_record(app, label);
  if (!record) return found;
  constexpr std::string_view start = "window.__SHELL_IPC__.callback(";
  for (std::size_t i = from; i < record->scripts.size(); ++i) {
    const std::string& script = record->scripts[i];
    if (!script.starts_with(start)) continue;
    const std::size_t comma = script.find(", ");
    const json payload = json::parse(script.substr(comma + 2, script.rfind(");") - comma - 2));
    if (payload.contains("message"))
      found.push_back({std::stoi(script.substr(start.size(), comma - start.size())), payload["message"]});
  }
  return found;
}

// One value handed to a page-side callback: an event to a listener, say.
struct Delivery {
  std::uint32_t handler;
  json message;
};

// The callback deliveries among the scripts evaluated in a web view (its
// record's `scripts`) from position `from` on, in order: a lone callback, or
// one event to several listeners.
inline std::vector<Delivery> deliveries(const std::vector<std::string>& scripts, std::size_t from = 0) {
  std::vector<Delivery> found;
  constexpr std::string_view callback = "window.__SHELL_IPC__.callback(";
  constexpr std::string_view event = "window.__SHELL_IPC__.event(";
  const auto arguments = [](const std::string& script, std::size_t start) {
    return json::parse("[" + script.substr(start, script.rfind(");") - start) + "]");
  };
  for (std::size_t i = from; i < scripts.size(); ++i) {
    const std::string& script = scripts[i];
    if (script.starts_with(callback)) {
      const json call = arguments(script, callback.size());
      found.push_back({call[0].get<std::uint32_t>(), call[1]});
    } else if (script.starts_with(event)) {
      const json call = arguments(script, event.size());
      for (const json& listener : call[2]) {
        found.push_back({listener[0].get<std::uint32_t>(),
                         json{{"event", call[0]}, {"id", listener[1]}, {"payload", call[1]}}});
      }
    }
  }
  return found;
}

inline std::size_t scripts_so_far(const shell::AppHandle& app, std::string_view label) {
  return shell::test_port::window_record(app, label)->scripts.size();
}

}  // namespace page_calls
