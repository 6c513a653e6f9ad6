// The page bridge's cost per call inside the shell: decoding a request,
// the permission check against the application's own table, and handing the
// call to its handler, for a remote service page.

#include <benchmark/benchmark.h>

#include "context/permissions/permissions.h"
#include "platform/shell/bridge/dispatch.h"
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

}  // namespace
