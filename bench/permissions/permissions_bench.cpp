// Building the permission data (manifests, and the table with its 456 glob
// and 342 URL Pattern compilations) and checking one page-bridge call.

#include <benchmark/benchmark.h>

#include "context/app_context.h"
#include "context/permissions/permissions.h"
#include "context/service_hosts.h"

namespace {

void BM_BuildManifestsAndTable(benchmark::State& state) {
  for (auto _ : state) {
    auto manifests = context::build_permission_manifests();
    auto table = context::build_permission_table();
    benchmark::DoNotOptimize(manifests);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_BuildManifestsAndTable)->Unit(benchmark::kMicrosecond);

// The whole context build, of which the permission data is the bulk.
void BM_BuildAppContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = build_app_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BM_BuildAppContext)->Unit(benchmark::kMicrosecond);

void BM_BuildTableOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto table = context::build_permission_table();
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_BuildTableOnly)->Unit(benchmark::kMicrosecond);

const acl::Authority& authority() {
  static const auto built = context::build_permission_authority();
  return *built;
}

std::string page_url() {
  return "https://" + std::string(service_hosts.web_host) + "/dashboard/conversations?conversation_id=4711";
}

// A remote page in window "main" calling a command with four grants.
void BM_CheckRemote(benchmark::State& state) {
  const auto url = url::parse(page_url());
  for (auto _ : state) {
    auto result = acl::check_command(authority(), "plugin:notification|notify", "main", "main",
                                     acl::RemoteCaller{*url});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CheckRemote);

// The same with the page's URL parsed for every call.
void BM_ParseAndCheckRemote(benchmark::State& state) {
  const std::string text = page_url();
  for (auto _ : state) {
    const auto url = url::parse(text);
    auto result = acl::check_command(authority(), "plugin:notification|notify", "main", "main",
                                     acl::RemoteCaller{*url});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ParseAndCheckRemote);

void BM_CheckLocal(benchmark::State& state) {
  for (auto _ : state) {
    auto result = acl::check_command(authority(), "plugin:event|listen", "main", "main", acl::LocalCaller{});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CheckLocal);

// A 10 MB data: URL as the caller, already parsed: refused.
void BM_CheckRefusedHugeDataUrl(benchmark::State& state) {
  std::string text = "data:text/html;base64,";
  text.append(10 * 1024 * 1024, 'A');
  const auto url = url::parse(text);
  for (auto _ : state) {
    auto result = acl::check_command(authority(), "plugin:notification|notify", "main", "main",
                                     acl::RemoteCaller{*url});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CheckRefusedHugeDataUrl);

}  // namespace
