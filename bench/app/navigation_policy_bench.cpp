// is_navigation_allowed: nanoseconds per decision, and the number of heap
// allocations it makes, counted by a replaced global operator new. Any
// allocation makes the benchmark report an error.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "src/lib/navigation_policy.h"
#include "context/service_hosts.h"

namespace {
// Counts every call to the replaced operator new from any thread. Relaxed order is enough because
// only totals read before and after a timed loop are compared.
std::atomic<std::size_t> allocations{0};
}  // namespace

// Each global allocation adds one to the count before memory is taken. A zero size asks malloc for
// one byte, so a zero-size request is not given a null that would be mistaken for failure.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Array new goes through the counted scalar new, so each allocation is counted exactly once.
void* operator new[](std::size_t size) { return ::operator new(size); }
// All deletes free with std::free to match the malloc above; the sized forms ignore the size.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Runs as run's argument, so it finishes before run reads the counter; parsing allocations are not
// charged to is_navigation_allowed.
std::vector<url::Url> parsed(std::initializer_list<std::string> texts) {
  std::vector<url::Url> urls;
  for (const auto& text : texts) urls.push_back(*url::parse(text));
  return urls;
}

void run(benchmark::State& state, const std::vector<url::Url>& urls) {
  std::size_t allowed = 0;
  // The count includes any allocation made on any thread during the loop, not only inside
  // is_navigation_allowed.
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    for (const url::Url& target : urls) allowed += sorbenta::is_navigation_allowed(target);
    benchmark::DoNotOptimize(allowed);
  }
  const std::size_t made = allocations.load() - before;
  state.counters["allocations"] = static_cast<double>(made);
  // Each benchmark passes one URL, so items per second is decisions per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
  // The error is raised after the counter is stored, so the report still shows how many
  // allocations were made.
  if (made != 0) state.SkipWithError("is_navigation_allowed allocated");
}

// Built once at static initialisation, outside every counted window.
const std::string web(service_hosts.web_host);
const std::string api(service_hosts.api_host);

// The cases cover the web host over https, the API host over wss, a foreign host, about:blank and
// the program's own scheme.
void StartUrl(benchmark::State& state) { run(state, parsed({"https://" + web + "/dashboard/conversations"})); }
void ApiHostLast(benchmark::State& state) { run(state, parsed({"wss://" + api + "/socket"})); }
void OtherHost(benchmark::State& state) { run(state, parsed({"https://evil.example/dashboard"})); }
void LocalScheme(benchmark::State& state) { run(state, parsed({"about:blank"})); }
void OtherScheme(benchmark::State& state) { run(state, parsed({"sorbenta://inbox/42"})); }

}  // namespace

BENCHMARK(StartUrl);
BENCHMARK(ApiHostLast);
BENCHMARK(OtherHost);
BENCHMARK(LocalScheme);
BENCHMARK(OtherScheme);
