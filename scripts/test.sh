#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build with
# warnings as errors, an AddressSanitizer + UndefinedBehaviorSanitizer build, and a
# ThreadSanitizer build of the unit tests.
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
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test build/asan "" -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=address,undefined -DTINTOREL_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
  build_and_test build/tsan unit -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=thread -DTINTOREL_BENCH=OFF
