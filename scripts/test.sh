#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build with
# warnings as errors, the window page's build with its component and browser tests,
# a short smoke run of the benchmarks, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, a ThreadSanitizer build of the unit tests and the
# DevTools session tests against Chromium, and a short run of every fuzz target.
#   --quick   the normal build and its tests only, for the edit-test loop
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# Temporary folders of this run go, whether it passes or fails.
scratch_dirs=()
trap 'rm -rf "${scratch_dirs[@]}"' EXIT

bash scripts/setup.sh

# Compiler-cache entries name files relative to the checkout, so a clone in another
# folder reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

jobs=$(nproc)
build_and_test() {
  local dir=$1 label=$2
  shift 2
  echo "==> ${dir}: configure"
  cmake -S . -B "$dir" -G Ninja -DTINTOREL_WERROR=ON "$@" >/dev/null
  echo "==> ${dir}: build"
  cmake --build "$dir" -j "$jobs"
  echo "==> ${dir}: test (${label:-all})"
  # The window's tests need a display: a virtual one of their own.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1400x900x24" ctest -j "$jobs" --output-on-failure ${label:+-L "$label"})
}

# The interface first: the program builds its files in when it is configured.
echo "==> app-ui: build"
(cd app-ui && npm run build)
# Test builds let the self-update tests name their own update server and key.
build_and_test build/release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTOREL_UPDATE_TEST_OVERRIDES=ON
echo "==> app-ui: component tests, browser tests"
(cd app-ui && npm test && npm run e2e)
if $quick; then exit 0; fi
echo "==> build/release: benchmark smoke run"
node bench/evaluate_roundtrip.mjs --quick --build=build/release
TINTOREL_BENCH_SECONDS=5 build/release/bench/monitor_cpu
TINTOREL_BENCH_SECONDS=2 TINTOREL_LOG=warn build/release/bench/inject_costs
TINTOREL_BENCH_ROUNDS=3 build/release/bench/dev_reload 2>&1 | grep -v " info "
build/release/bench/theme_apply 2>&1 | grep -v " info "
build/release/bench/codex_config
build/release/bench/catalog_cached
(cd app-ui && TINTOREL_BENCH_ROUNDS=1 npm run bench)
TINTOREL_BENCH_ROUNDS=1 xvfb-run -a build/release/bench/window_startup
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  build_and_test build/asan "" -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=address,undefined -DTINTOREL_BENCH=OFF \
  -DTINTOREL_UPDATE_TEST_OVERRIDES=ON
# ThreadSanitizer does not model the fences inside Asio's reference counts;
# tests/tsan.supp names the one report they cause.
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp"
build_and_test build/tsan unit -DCMAKE_BUILD_TYPE=Debug -DTINTOREL_SANITIZE=thread -DTINTOREL_BENCH=OFF
(cd build/tsan && ctest --output-on-failure -R 'ChromiumSessionTest|InjectionEngine|ThemeFollower')

# Every libFuzzer target for a fixed time (TINTOREL_FUZZ_SECONDS, default 25) under
# ASan+UBSan, seeded with the built-in themes (as the release build packed them) and the
# target's findings in fuzz/corpus.
# A crash, a hang or a file left in the temporary folder fails the stage.
fuzz_seconds=${TINTOREL_FUZZ_SECONDS:-25}
echo "==> build/fuzz: configure"
CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DTINTOREL_WERROR=ON -DTINTOREL_FUZZ=ON \
  -DTINTOREL_TESTS=OFF -DTINTOREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "==> build/fuzz: build"
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
mkdir -p build/fuzz/artifacts
for target in build/fuzz/fuzz/fuzz_*; do
  [[ -x $target ]] || continue
  scratch=$(mktemp -d)
  scratch_dirs+=("$scratch")
  mkdir "$scratch/tmp" "$scratch/corpus"
  cp build/release/app/themes/*.tintorel "$scratch/corpus/"
  findings=fuzz/corpus/$(basename "$target")
  if [[ -d $findings ]]; then cp "$findings"/* "$scratch/corpus/"; fi
  echo "==> fuzz: $(basename "$target") for ${fuzz_seconds}s"
  if ! TMPDIR="$scratch/tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -dict=fuzz/package.dict -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 "$scratch/corpus" \
    >"$scratch/log" 2>&1; then
    tail -n 60 "$scratch/log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$scratch/log" || true
  if [[ -n $(ls -A "$scratch/tmp") ]]; then
    echo "fuzz: $(basename "$target") left files behind: $(ls -A "$scratch/tmp")" >&2
    exit 1
  fi
  rm -rf "$scratch"
done
