#!/bin/bash
# Checks that the Windows platform code and the host-independent code above it compile
# for Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64): syntax and types only,
# nothing is linked. Header-only libraries come from the system's include folder.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "check-windows-build: $compiler is missing (apt-get install g++-mingw-w64-x86-64)" >&2; exit 1; }

# Only the libraries the checked files use, not the whole Linux include folder.
libraries=$(mktemp -d)
trap 'rm -rf "$libraries"' EXIT
for library in boost fmt spdlog; do ln -s "/usr/include/$library" "$libraries/$library"; done

files=(core/src/platform/windows/*.cpp core/src/launch/*.cpp)
for file in "${files[@]}"; do
  "$compiler" -std=c++2b -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
    -D_WIN32_WINNT=0x0A00 -DBOOST_ASIO_NO_DEPRECATED -DTINTOREL_VERSION='"check"' \
    -Icore/src -isystem "$libraries" "$file"
done
echo "check-windows-build: ${#files[@]} files compile for Windows"
