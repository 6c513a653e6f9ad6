#pragma once
// The service's dashboard in the main window of an application on the
// recording port, with the application's own permission table: what the
// page-command benchmarks send their requests to. The port's side costs next
// to nothing there, so a call's time is the shell's own share of it.

#include <nlohmann/json.hpp>

#include <string>

#include "context/permissions/permissions.h"
#include "context/service_hosts.h"
#include "platform/shell/test_port/driver.h"

namespace bench_support {

inline const std::string dashboard_page =
    "https://" + std::string(service_hosts.web_host) + "/dashboard/conversations";

// Built once, with a 1280 x 820 main window on the dashboard.
inline const shell::AppHandle& dashboard() {
  static shell::test_port::BuiltApp built = [] {
    shell::AppContext context;
    context.config.identifier = "org.morvane.sorbenta";
    context.permissions = context::build_permission_authority();
    shell::AppBuilder builder = shell::app_builder_default();
    shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
      auto window = shell::window_builder("main", *url::parse(dashboard_page));
      window.inner_width = 1280;
      window.inner_height = 820;
      auto main = shell::build_window(app, std::move(window));
      if (!main) return std::unexpected(main.error());
      return {};
    });
    return shell::test_port::build_app(std::move(builder), std::move(context));
  }();
  return built.app;
}

// The page message of one call of `command` from the dashboard.
inline std::string dashboard_request(const char* command, const nlohmann::json& args) {
  // As the core script writes it: the key first.
  return R"({"key":)" + nlohmann::json(shell::test_port::webview_key(dashboard(), "main")).dump() +
         R"(,"cmd":)" + nlohmann::json(command).dump() + R"(,"args":)" + args.dump() + R"(,"from":)" +
         nlohmann::json("https://" + std::string(service_hosts.web_host)).dump() + "}";
}

// The reply text of one call. The recording port keeps every message and
// step; the benchmarks keep none.
inline std::string exchange(const std::string& request) {
  const shell::AppHandle& app = dashboard();
  auto reply = shell::test_port::post_page_message(app, "main", dashboard_page, request);
  const_cast<shell::test_port::WindowRecord*>(shell::test_port::window_record(app, "main"))->messages.clear();
  shell::test_port::clear_journal(app);
  return reply.value_or("");
}

}  // namespace bench_support
