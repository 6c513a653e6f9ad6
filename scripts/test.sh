#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (among them
# the Debian package, made afresh from the build and checked: ctest -L package).
# With CI=true warnings are errors, and the unit tests run a second time in an
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORBENTA_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# libFuzzer targets, each run briefly so that they keep building and running.
CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORBENTA_FUZZ=ON -DSORBENTA_DESKTOP=OFF -DSORBENTA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

if [ "${CI:-}" = "true" ] || [ "${SORBENTA_SANITIZE:-}" = "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORBENTA_SANITIZE=ON \
    -DSORBENTA_DESKTOP=OFF -DSORBENTA_BENCH=OFF -DSORBENTA_WERROR=$werror >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit
fi
