// The page bridge's cost per call inside the shell: decoding a request,
// the permission check against the application's own table, and handing the
// call to its handler, for a remote service page; dropping a body without
// the key; and delivering an emitted event to a page's listeners.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "context/permissions/permissions.h"
#include "platform/shell/bridge/dispatch.h"
#include "platform/shell/bridge/page_events.h"
#include "platform/shell/bridge/page_script.h"
#include "context/service_hosts.h"

namespace {

constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

const acl::Authority& authority() {
  static const auto built = context::build_permission_authority();
  return *built;
}

void BM_DispatchAppVersionFromServicePage(benchmark::State& state) {
  shell::bridge::CommandTable table;
  table["plugin:app|version"] = [](shell::bridge::Invocation call) { call.reply(shell::bridge::Json("0.1.0")); };
  const std::string document = "https://" + std::string(service_hosts.web_host) + "/dashboard/conversations";
  const std::string body =
      R"({"key":")" + std::string(key) + R"(","cmd":"plugin:app|version","args":{},"from":"https://)" +
      std::string(service_hosts.web_host) + R"("})";
  const shell::bridge::CallSite site{.window_label = "main", .webview_label = "main", .document_url = document,
                                     .webview_key = key};
  std::size_t bytes = 0;
  for (auto _ : state) {
    shell::bridge::dispatch(authority(), table, site, body, [&](std::string reply) { bytes += reply.size(); });
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_DispatchAppVersionFromServicePage);

void BM_DispatchRefusedFromOtherHost(benchmark::State& state) {
  shell::bridge::CommandTable table;
  const std::string body =
      R"({"key":")" + std::string(key) +
      R"(","cmd":"plugin:notification|notify","args":{"options":{"title":"x"}},"from":"https://elsewhere.example"})";
  const shell::bridge::CallSite site{.window_label = "main", .webview_label = "main",
                                     .document_url = "https://elsewhere.example/page", .webview_key = key};
  std::size_t bytes = 0;
  for (auto _ : state) {
    shell::bridge::dispatch(authority(), table, site, body, [&](std::string reply) { bytes += reply.size(); });
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_DispatchRefusedFromOtherHost);

// A body without the web view's key, as any frame of the web view may post
// it: dropped unanswered, at a cost that does not grow with its size.
void BM_DropKeylessBody(benchmark::State& state) {
  shell::bridge::CommandTable table;
  std::string body = R"({"key":"ffffffffffffffffffffffffffffffff","cmd":"x","args":[)";
  while (body.size() < static_cast<std::size_t>(state.range(0))) body += "1,";
  body += "1]}";
  const shell::bridge::CallSite site{.window_label = "main", .webview_label = "main",
                                     .document_url = "https://elsewhere.example/page", .webview_key = key};
  std::size_t replies = 0;
  for (auto _ : state) {
    shell::bridge::dispatch(authority(), table, site, body, [&](std::string) { ++replies; });
  }
  benchmark::DoNotOptimize(replies);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_DropKeylessBody)->Arg(1024)->Arg(16 << 20);

// What an emit of a 100 KB payload costs the shell with N page listeners in
// one web view: finding the listeners and making the scripts that deliver it.
void BM_EmitToListeners(benchmark::State& state) {
  shell::bridge::PageEventListeners registry;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    (void)shell::bridge::add_page_listener(registry, "chat", {}, "main", static_cast<std::uint32_t>(i + 1));
  }
  const shell::bridge::Json payload = std::string(100 * 1000, 'x');
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto reached = shell::bridge::reached_listeners(registry, "chat", nullptr);
    for (const auto& delivery : shell::bridge::event_scripts(reached, payload)) bytes += delivery.script.size();
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["script_bytes"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EmitToListeners)->Arg(1)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
