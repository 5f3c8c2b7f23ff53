#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it; arguments are passed on
# (for example: scripts/run.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >&2
# The window shows the interface built into the program: build it before configuring.
(cd app-ui && npm run build) >&2
# The program as users get it: the environment never names its update server or key
# (scripts/test.sh turns that on in the same folder; only one file depends on it).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTOREL_UPDATE_TEST_OVERRIDES=OFF >/dev/null
cmake --build build/release --target tintorel -j "$(nproc)" >&2
exec build/release/app/tintorel "$@"
