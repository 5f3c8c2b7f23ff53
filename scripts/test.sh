#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build with
# warnings as errors and a short smoke run of the benchmarks, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and a ThreadSanitizer build of the unit tests and
# the DevTools session tests against Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
build_and_test() {
  local dir=$1 label=$2
  shift 2
  echo "==> ${dir}: configure"
  cmake -S . -B "$dir" -G Ninja -DTINTOREL_WERROR=ON "$@" >/dev/null
  echo "==> ${dir}: build"
  cmake --build "$dir" -j "$jobs"
  echo "==> ${dir}: test (${label:-all})"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure ${label:+-L "$label"})
}

build_and_test build/release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "==> build/release: benchmark smoke run"
node bench/evaluate_roundtrip.mjs --quick --build=build/release
TINTOREL_BENCH_SECONDS=5 build/release/bench/monitor_cpu
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test build/asan "" -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=address,undefined -DTINTOREL_BENCH=OFF
# ThreadSanitizer does not model the fences inside Asio's reference counts: g++ 12
# warns about them, and tests/tsan.supp names the one report they cause.
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp"
build_and_test build/tsan unit -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=thread -DTINTOREL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-tsan
(cd build/tsan && ctest --output-on-failure -R 'ChromiumSessionTest')
