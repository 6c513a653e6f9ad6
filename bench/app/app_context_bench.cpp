// build_app_context: the time to build the whole record, on the calling
// thread (the program builds it once, on its context thread).

#include <benchmark/benchmark.h>

#include "context/app_context.h"

static void BuildAppContext(benchmark::State& state) {
  for (auto _ : state) {
    shell::AppContext context = build_app_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BuildAppContext)->Unit(benchmark::kMicrosecond);
