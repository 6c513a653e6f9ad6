// The cost of one page command of the window, webview and path plug-ins on
// the recording port: a request from the service's dashboard in the main
// window, decoded, checked against the application's own permission table,
// served and answered. The port's side costs next to nothing here, so this
// is the shell's own share of a call.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "context/permissions/permissions.h"
#include "context/service_hosts.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/test_port/driver.h"

namespace {

const std::string page = "https://" + std::string(service_hosts.web_host) + "/dashboard/conversations";

shell::test_port::BuiltApp& dashboard() {
  static shell::test_port::BuiltApp built = [] {
    shell::AppContext context;
    context.config.identifier = "org.morvane.sorbenta";
    context.permissions = context::build_permission_authority();
    shell::AppBuilder builder = shell::app_builder_default();
    shell::set_setup_hook(builder, [](shell::AppHandle app) -> shell::Result<> {
      auto window = shell::window_builder("main", *url::parse(page));
      window.inner_width = 1280;
      window.inner_height = 820;
      auto main = shell::build_window(app, std::move(window));
      if (!main) return std::unexpected(main.error());
      return {};
    });
    return shell::test_port::build_app(std::move(builder), std::move(context));
  }();
  return built;
}

void BM_PageCommand(benchmark::State& state, const char* command, const char* args) {
  const shell::AppHandle& app = dashboard().app;
  const std::string body = nlohmann::json{{"key", shell::test_port::webview_key(app, "main")},
                                          {"cmd", command},
                                          {"args", nlohmann::json::parse(args)},
                                          {"from", "https://" + std::string(service_hosts.web_host)}}
                               .dump();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto reply = shell::test_port::post_page_message(app, "main", page, body);
    bytes += reply ? reply->size() : 0;
    // The recording port keeps every message and step; the bench keeps none.
    const_cast<shell::test_port::WindowRecord*>(shell::test_port::window_record(app, "main"))->messages.clear();
    shell::test_port::clear_journal(app);
  }
  benchmark::DoNotOptimize(bytes);
}

BENCHMARK_CAPTURE(BM_PageCommand, window_inner_size, "plugin:window|inner_size", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, window_is_focused, "plugin:window|is_focused", R"({"label":"main"})");
BENCHMARK_CAPTURE(BM_PageCommand, window_theme, "plugin:window|theme", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, window_current_monitor, "plugin:window|current_monitor", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, window_available_monitors, "plugin:window|available_monitors", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, window_monitor_from_point, "plugin:window|monitor_from_point",
                  R"({"x":100,"y":100})");
BENCHMARK_CAPTURE(BM_PageCommand, window_get_all_windows, "plugin:window|get_all_windows", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, window_toggle_maximize, "plugin:window|internal_toggle_maximize", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, webview_size, "plugin:webview|webview_size", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, webview_get_all_webviews, "plugin:webview|get_all_webviews", "{}");
BENCHMARK_CAPTURE(BM_PageCommand, path_join, "plugin:path|join", R"({"paths":["a","b/../c","d.txt"]})");
BENCHMARK_CAPTURE(BM_PageCommand, path_resolve_directory_home, "plugin:path|resolve_directory",
                  R"({"directory":21,"path":"notes"})");
BENCHMARK_CAPTURE(BM_PageCommand, refused_window_close, "plugin:window|close", "{}");

}  // namespace
