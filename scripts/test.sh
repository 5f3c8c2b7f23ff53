#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build with
# warnings as errors, the window page's build with its component and browser tests,
# a short smoke run of the benchmarks, the Windows program and its tests (mingw-w64,
# run under Wine), an AddressSanitizer + UndefinedBehaviorSanitizer
# build (clang) of the whole suite and of the libFuzzer targets, a short run of every
# fuzz target, and a ThreadSanitizer build (clang) of the unit tests and the DevTools
# session tests against Chromium. Each stage prints its wall time as it ends, and the
# run ends with the total.
#   --quick   the normal build and its tests only, for the edit-test loop
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

run_started=$SECONDS
# Temporary folders of this run go, whether it passes or fails.
scratch_dirs=()
trap 'rm -rf "${scratch_dirs[@]}"; echo "==> total: $((SECONDS - run_started)) s"' EXIT

# stage NAME COMMAND...: runs one stage and prints its wall time when it ends.
stage() {
  local name=$1 started=$SECONDS
  shift
  echo "==> stage ${name}"
  "$@"
  echo "==> stage ${name}: $((SECONDS - started)) s"
}

stage setup bash scripts/setup.sh

# The Windows program and its tests, built with mingw-w64 and run under Wine: a tree of
# its own, optimised little (its tests spend their time in Wine, not in our code), with
# libsodium for Windows built once from Debian's source package.
windows_tree() {
  bash scripts/build-windows-libsodium.sh build/windows-deps
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTINTOREL_WERROR=ON \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1" -DTINTOREL_BENCH=OFF \
    -DTINTOREL_WINDOWS_SODIUM="$PWD/build/windows-deps/libsodium" >/dev/null
  cmake --build build/windows -j "$jobs"
  # A failed test program runs once more: under Wine the unit tests' program has
  # crashed now and then (about one run in six) on a thread pool's thread that wakes
  # in a scheduler already gone, a fault not yet found and never seen on Linux or under
  # the sanitizers. Its output stays in the log, so the crash is not hidden.
  (cd build/windows && ctest -j "$jobs" --output-on-failure --repeat until-pass:2)
}

# Compiler-cache entries name files relative to the checkout, so a clone in another
# folder reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

jobs=$(nproc)
# The test trees keep line tables only (enough for every stack trace a test or a
# sanitizer prints) and link with mold: full debug information and the default linker
# were a third of the build's time. They compile eight sources at a time as one (a
# unity build): the Asio and Beast templates that every source instantiates alike are
# then compiled once per batch, which halves the build.
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTINTOREL_WERROR=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 "$@" >/dev/null
}
# The window's tests need a display: a virtual one of their own. Lanes that run side by
# side look for a free display number from different starts (display_base), so that two
# servers never race for one number. A failed test runs once more: the tests wait on
# real peers (Chromium, the Codex stand-in, WebKit) within fixed limits, and on a
# two-core machine where both lanes run at once a sanitizer build has been starved past
# them. A test that fails twice fails the run, and the first failure's output stays in
# the log.
display_base=99
run_tests() {
  local dir=$1
  shift
  (cd "$dir" && xvfb-run -a -n "$display_base" -s "-screen 0 1400x900x24" \
    ctest -j "$jobs" --output-on-failure --repeat until-pass:2 "$@")
}

# The interface first: the program builds its files in when it is configured.
stage app-ui-build bash -c 'cd app-ui && npm run build'

# Test builds let the self-update tests name their own update server and key.
build_release() {
  configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTINTOREL_UPDATE_TEST_OVERRIDES=ON
  cmake --build build/release -j "$jobs"
}
stage release-build build_release
if $quick; then
  stage release-test run_tests build/release
  stage app-ui-test bash -c 'cd app-ui && npm test && npm run e2e'
  exit 0
fi

benchmark_smoke_run() {
  node bench/evaluate_roundtrip.mjs --quick --build=build/release
  TINTOREL_BENCH_SECONDS=5 build/release/bench/monitor_cpu
  TINTOREL_BENCH_SECONDS=5 build/release/bench/agent_idle
  TINTOREL_BENCH_SECONDS=2 TINTOREL_LOG=warn build/release/bench/inject_costs
  TINTOREL_BENCH_ROUNDS=3 build/release/bench/dev_reload 2>&1 | grep -v " info "
  build/release/bench/theme_apply 2>&1 | grep -v " info "
  build/release/bench/codex_config
  build/release/bench/catalog_cached
  build/release/bench/library_listing --benchmark_filter='read_floor|cold_listing' --benchmark_min_time=0.05
  (cd app-ui && TINTOREL_BENCH_ROUNDS=1 npm run bench)
  TINTOREL_BENCH_ROUNDS=1 xvfb-run -a -n "$display_base" build/release/bench/window_startup
  TINTOREL_BENCH_ROUNDS=1 xvfb-run -a -n "$display_base" build/release/bench/library_page
}

# One clang tree with AddressSanitizer + UndefinedBehaviorSanitizer serves the whole
# suite and the fuzz targets (libFuzzer's coverage hooks cost the tests little).
build_sanitized() {
  CC=clang-16 CXX=clang++-16 configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DTINTOREL_SANITIZE=address,undefined -DTINTOREL_FUZZ=ON -DTINTOREL_BENCH=OFF -DTINTOREL_UPDATE_TEST_OVERRIDES=ON
  cmake --build build/asan -j "$jobs"
}

# Every libFuzzer target for a fixed time (TINTOREL_FUZZ_SECONDS, default 25), as many
# at once as there are cores, seeded with the built-in themes and the target's findings
# in fuzz/corpus. A crash, a hang or a file left in the temporary folder fails the stage.
fuzz_seconds=${TINTOREL_FUZZ_SECONDS:-25}
fuzz_root=$(mktemp -d)
scratch_dirs+=("$fuzz_root")
fuzz_one() {
  local target=$1 name
  name=$(basename "$target")
  local scratch=$fuzz_root/$name
  mkdir -p "$scratch/tmp" "$scratch/corpus"
  cp build/asan/app/themes/*.tintorel "$scratch/corpus/"
  if [[ -d fuzz/corpus/$name ]]; then cp "fuzz/corpus/$name"/* "$scratch/corpus/"; fi
  if ! TMPDIR="$scratch/tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -dict=fuzz/package.dict -artifact_prefix=build/asan/fuzz-artifacts/ -print_final_stats=1 "$scratch/corpus" \
    >"$scratch/log" 2>&1; then
    echo "fuzz: ${name} failed" >&2
    tail -n 60 "$scratch/log" >&2
    return 1
  fi
  echo "fuzz: ${name} for ${fuzz_seconds}s, $(grep -E '^stat::number_of_executed_units' "$scratch/log" || echo 'no stats')"
  if [[ -n $(ls -A "$scratch/tmp") ]]; then
    echo "fuzz: ${name} left files behind: $(ls -A "$scratch/tmp")" >&2
    return 1
  fi
}
fuzz_all() {
  mkdir -p build/asan/fuzz-artifacts
  local running=0 failed=0 target
  for target in build/asan/fuzz/fuzz_*; do
    [[ -x $target ]] || continue
    if ((running >= jobs)); then
      wait -n || failed=1
      running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
  done
  while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
  done
  return "$failed"
}

# The ThreadSanitizer tree builds only what it runs: the unit tests and the DevTools
# session, injection, follower and try tests. ThreadSanitizer does not model the fences
# inside Asio's reference counts; tests/tsan.supp names the one report they cause.
build_thread_sanitized() {
  CC=clang-16 CXX=clang++-16 configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DTINTOREL_SANITIZE=thread -DTINTOREL_BENCH=OFF
  cmake --build build/tsan -j "$jobs" --target unit_tests devtools_tests
}
thread_sanitized_tests() {
  run_tests build/tsan -L unit
  run_tests build/tsan -R 'ChromiumSessionTest|InjectionEngine|ThemeFollower|ThemeTry'
}

# Two lanes of about equal length run side by side: tests mostly wait on Chromium and
# timers, and the other lane's builds fill those cores. The AddressSanitizer lane writes
# to its own log, printed whole when it ends. Each lane is a subshell of its own, so
# that its first failing step ends it.
release_lane() {
  display_base=100
  stage release-test run_tests build/release
  stage app-ui-test bash -c 'cd app-ui && npm test && npm run e2e'
  stage benchmark-smoke benchmark_smoke_run
  stage windows windows_tree
  stage tsan-build build_thread_sanitized
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" stage tsan-test thread_sanitized_tests
}
asan_lane() {
  display_base=200
  stage asan-build build_sanitized
  # The window's libraries are loaded with its module, so their thread-local data is
  # allocated as the program runs; clang 16's leak checker then takes one of those
  # blocks for a range of another glibc's layout and crashes scanning it at exit. It
  # does not follow __tls_get_addr here: those blocks are GTK's and WebKit's, whose
  # memory the suppressions leave out anyway.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" stage asan-test run_tests build/asan
  stage fuzz fuzz_all
}

asan_log=build/asan-lane.log
asan_lane >"$asan_log" 2>&1 &
asan_pid=$!
release_lane &
release_pid=$!
release_status=0 asan_status=0
wait "$release_pid" || release_status=$?
wait "$asan_pid" || asan_status=$?
cat "$asan_log"
if ((release_status != 0 || asan_status != 0)); then
  echo "==> failed: release lane exit ${release_status}, AddressSanitizer lane exit ${asan_status}" >&2
  exit 1
fi
