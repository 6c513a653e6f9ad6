// The cost of one page command of the window, webview and path plug-ins on
// the recording port: a request from the service's dashboard in the main
// window, decoded, checked against the application's own permission table,
// served and answered.

#include <benchmark/benchmark.h>

#include "bench/support/recording_dashboard.h"

namespace {

void BM_PageCommand(benchmark::State& state, const char* command, const char* args) {
  const std::string request = bench_support::dashboard_request(command, nlohmann::json::parse(args));
  std::size_t bytes = 0;
  for (auto _ : state) bytes += bench_support::exchange(request).size();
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
