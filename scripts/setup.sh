#!/usr/bin/env bash
# Installs every Debian and npm package the build, the tests and the benchmarks need.
# Quick when everything is already there: apt is only touched for missing packages,
# through sudo when the user is not root (nothing else runs as root, so the build
# tree and node_modules stay the user's).
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  build-essential cmake ninja-build ccache pkg-config git mold
  clang-16 libclang-rt-16-dev
  llvm-16  # the sanitizers' symbolizer: without it reports name no function and suppressions never match
  libboost1.81-dev libboost-json1.81-dev
  libspdlog-dev libfmt-dev
  libssl-dev libcurl4-openssl-dev openssl
  libicu-dev
  libsodium-dev minisign  # update signatures: the library verifies, the tool signs
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libtomlplusplus-dev
  chromium
  fonts-noto-cjk  # the page's layout test in Chinese, Japanese and Korean
  libgtk-4-dev libwebkitgtk-6.0-dev xvfb xauth webkit2gtk-driver x11-utils
  autoconf automake libtool  # libsodium for Windows, built from its Debian source
  wixl msitools  # builds the Windows installer; msiinfo lists what it holds
  g++-mingw-w64-x86-64-posix wine64  # the Windows builds and their runs under Wine
)

missing=()
for package in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Node.js may come with the machine (with its own npm) or from Debian.
command -v npm >/dev/null || missing+=(nodejs npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "setup: missing packages need root: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm packages: the benchmarks' and test peers' (root) and the window page's (app-ui);
# browser downloads are never wanted.
for dir in . app-ui; do
  if [[ -f $dir/package.json ]]; then
    if [[ ! -d $dir/node_modules ]] || [[ $dir/package-lock.json -nt $dir/node_modules ]]; then
      (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
  fi
done
