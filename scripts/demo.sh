#!/usr/bin/env bash
# Shows the whole program on a machine without Codex: starts the Codex stand-in (two
# Codex-shaped windows in headless Chromium), serves the sample catalog on 127.0.0.1,
# and runs the program against both; arguments are passed on (no argument: the
# window; `scripts/demo.sh catalog` lists the sample catalog). The program's folders
# and the Codex config it edits live in build/demo-home, never in your own.
# Everything it started stops when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh >&2
(cd app-ui && npm run build) >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target tintorel -j "$(nproc)" >&2
tintorel=$root/build/release/app/tintorel

demo_home=$root/build/demo-home
run_dir=$(mktemp -d)
pids=()
in_demo_home=false
stop_children() {
  # The window starts an agent that would outlive it: the demo home's, never yours.
  if $in_demo_home; then "$tintorel" agent --stop >/dev/null 2>&1 || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$run_dir"
}
trap stop_children EXIT
trap 'exit 130' INT TERM

# Waits up to 30 s for a line matching $2 in the file $1 and prints it.
wait_for_line() {
  for _ in $(seq 300); do
    if grep -m1 -E "$2" "$1"; then return 0; fi
    sleep 0.1
  done
  echo "demo: no sign of life from $(basename "$1" .log):" >&2
  cat "$1" >&2
  return 1
}

export HOME=$demo_home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
in_demo_home=true
# Codex keeps its settings in ~/.codex/config.toml; an installed Codex has one.
mkdir -p "$HOME/.codex"
[[ -f $HOME/.codex/config.toml ]] || printf '# Codex settings of the demo\n' >"$HOME/.codex/config.toml"
port=$("$tintorel" port)

# Codex: the stand-in on the DevTools port the program uses.
standin=$root/tests/codex_standin/codex-standin
"$standin" --remote-debugging-port="$port" --windows=2 >"$run_dir/standin.log" 2>&1 &
pids+=($!)
wait_for_line "$run_dir/standin.log" "DevTools on" >&2

# The catalog: served from a free port, then built for that address.
node scripts/serve-catalog.mjs "$run_dir/catalog" 0 >"$run_dir/server.log" 2>&1 &
pids+=($!)
catalog_url=$(wait_for_line "$run_dir/server.log" "^serving " | sed 's/.* on //')
node scripts/build-catalog.mjs --tintorel "$tintorel" --out "$run_dir/catalog" --base "$catalog_url" >&2

echo "demo: Codex stand-in on port $port, sample catalog at $catalog_url" >&2
TINTOREL_CODEX_EXE=$standin TINTOREL_CATALOG_URL=$catalog_url "$tintorel" "$@"
