#!/usr/bin/env bash
# Makes a release of Tintorel: for each platform the build that installed programs
# update themselves to (the Linux program, built in build/dist; the Windows installer
# around the program built in build/dist-windows), each with the update server and key
# it will trust from then on and its minisign signature; latest.json, the release
# manifest that names both; and the Debian package of the Linux build, for those who
# install from packages. Publishing is copying the files of the output folder to where
# BASE_URL and the update endpoint point.
#
#   scripts/release.sh --secret-key FILE --base-url URL --out DIR
#                      [--version V] [--notes TEXT] [--binary FILE]
#                      [--windows-binary FILE --windows-themes DIR]
#                      [--endpoint URL] [--fallback-endpoint URL] [--public-key FILE]
#
#   --secret-key FILE   the minisign secret key that signs (minisign asks for its
#                       password, once a build, unless it was made with -W)
#   --base-url URL      the address the builds are published under
#   --out DIR           where the files go
#   --version V         the release's version (default: the Linux program's)
#   --notes TEXT        release notes shown in the log of the updated programs
#   --binary FILE       publish this Linux program instead of building one (no
#                       Debian package then: it is made from the build tree)
#   --windows-binary FILE, --windows-themes DIR
#                       package this Windows program and these packed built-in
#                       themes instead of building them
#   --endpoint, --fallback-endpoint, --public-key (the .pub file)
#                       the update settings built into the programs; also read from
#                       TINTOREL_UPDATE_ENDPOINT, TINTOREL_UPDATE_FALLBACK_ENDPOINT and
#                       TINTOREL_UPDATE_PUBLIC_KEY_FILE. Needed unless both programs
#                       are given.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

# A file named on the command line, relative to where the script was called from.
given_path() { [[ -z $1 || $1 == /* ]] && echo "$1" || echo "$caller/$1"; }

usage() {
  sed -n '10,30p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

secret_key="" base_url="" out="" version="" notes="" binary="" windows_binary="" windows_themes=""
endpoint=${TINTOREL_UPDATE_ENDPOINT:-}
fallback_endpoint=${TINTOREL_UPDATE_FALLBACK_ENDPOINT:-}
public_key_file=$(given_path "${TINTOREL_UPDATE_PUBLIC_KEY_FILE:-}")
while (($#)); do
  (($# >= 2)) || usage
  case $1 in
    --secret-key) secret_key=$(given_path "$2") ;;
    --base-url) base_url=${2%/} ;;
    --out) out=$(given_path "$2") ;;
    --version) version=$2 ;;
    --notes) notes=$2 ;;
    --binary) binary=$(given_path "$2") ;;
    --windows-binary) windows_binary=$(given_path "$2") ;;
    --windows-themes) windows_themes=$(given_path "$2") ;;
    --endpoint) endpoint=$2 ;;
    --fallback-endpoint) fallback_endpoint=$2 ;;
    --public-key) public_key_file=$(given_path "$2") ;;
    *) usage ;;
  esac
  shift 2
done
[[ -n $secret_key && -n $base_url && -n $out ]] || usage
[[ -f $secret_key ]] || { echo "release: no secret key file $secret_key" >&2; exit 1; }
command -v minisign >/dev/null || { echo "release: minisign is missing (apt-get install minisign)" >&2; exit 1; }

[[ -z $windows_binary && -z $windows_themes || -n $windows_binary && -n $windows_themes ]] || {
  echo "release: --windows-binary and --windows-themes go together" >&2
  exit 1
}

# configure_release DIR [CMAKE OPTIONS...]: a tree of its own for each platform's
# release build, so that the release configuration never mixes with the test builds'.
# The programs are linked without their symbol tables, which were half of each file.
configure_release() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
    -DTINTOREL_TESTS=OFF -DTINTOREL_BENCH=OFF \
    -DTINTOREL_UPDATE_TEST_OVERRIDES=OFF -DTINTOREL_UPDATE_ENDPOINT="$endpoint" \
    -DTINTOREL_UPDATE_FALLBACK_ENDPOINT="$fallback_endpoint" -DTINTOREL_UPDATE_PUBLIC_KEY="$public_key" "$@" >&2
  cmake --build "$dir" --target tintorel builtin_themes -j "$(nproc)" >&2
}
linux_tree=""
if [[ -z $binary || -z $windows_binary ]]; then
  [[ -n $endpoint && -n $public_key_file ]] || {
    echo "release: a release build needs --endpoint and --public-key (the program trusts them from then on)" >&2
    exit 1
  }
  public_key=$(base64 -w0 "$public_key_file")
  # The window shows the interface built into the program: build it before configuring.
  (cd app-ui && npm run build) >&2
fi
if [[ -z $binary ]]; then
  linux_tree=build/dist
  configure_release "$linux_tree"
  binary=$linux_tree/app/tintorel
fi
if [[ -z $windows_binary ]]; then
  # libsodium for Windows, built from Debian's source package (once; kept in build/).
  bash scripts/build-windows-libsodium.sh build/windows-deps >&2
  configure_release build/dist-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DTINTOREL_WINDOWS_SODIUM="$PWD/build/windows-deps/libsodium"
  windows_binary=build/dist-windows/app/tintorel.exe
  windows_themes=build/dist-windows/app/themes
fi
[[ -f $binary ]] || { echo "release: no program file $binary" >&2; exit 1; }
[[ -f $windows_binary ]] || { echo "release: no Windows program file $windows_binary" >&2; exit 1; }
if [[ -z $version ]]; then
  version=$("$binary" --version | awk '{print $2}')
fi
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+([-+][0-9A-Za-z.+-]*)?$ ]] || {
  echo "release: the version \"$version\" is not a semantic version" >&2
  exit 1
}

mkdir -p "$out"
linux_artifact=tintorel-$version-linux-x86_64
windows_artifact=tintorel-$version-windows-x86_64.msi
cp "$binary" "$out/$linux_artifact"
bash scripts/package-msi.sh --program "$windows_binary" --themes "$windows_themes" --version "$version" \
  --out "$out/$windows_artifact"
# The trusted comment names the release and the platform: a program takes no build that
# was signed as another one.
sign() {
  minisign -S -s "$secret_key" -m "$out/$2" -x "$out/$2.minisig" -t "tintorel $version $1" >&2
}
sign linux-x86_64 "$linux_artifact"
sign windows-x86_64 "$windows_artifact"
debian_package=""
if [[ -n $linux_tree ]]; then
  debian_package=$(bash scripts/package-deb.sh --tree "$linux_tree" --version "$version" --out "$out")
fi

# JSON through node (the build needs it anyway), so that notes and the signatures are
# quoted right. Each platform comes as two arguments: its target and its artifact.
VERSION=$version NOTES=$notes BASE_URL=$base_url node -e '
    const fs = require("fs");
    const path = require("path");
    const e = process.env;
    const platforms = {};
    const given = process.argv.slice(1);
    for (let i = 0; i < given.length; i += 2) {
      platforms[given[i]] = {
        url: e.BASE_URL + "/" + path.basename(given[i + 1]),
        signature: fs.readFileSync(given[i + 1] + ".minisig", "utf8"),
      };
    }
    const manifest = {
      version: e.VERSION,
      notes: e.NOTES || null,
      pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"),
      platforms,
    };
    process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");
  ' linux-x86_64 "$out/$linux_artifact" windows-x86_64 "$out/$windows_artifact" >"$out/latest.json"
echo "release: $out/$linux_artifact, $out/$windows_artifact, their .minisig files, $out/latest.json${debian_package:+, $debian_package}"
