#!/usr/bin/env bash
# Makes a Linux release of Tintorel that installed programs update themselves to:
# the program built for release (in build/dist, with the update server and key it
# will trust from then on), its minisign signature, and latest.json, the release
# manifest that names both. Publishing is copying the three files of the output folder
# to where BASE_URL and the update endpoint point.
#
#   scripts/release.sh --secret-key FILE --base-url URL --out DIR
#                      [--version V] [--notes TEXT] [--binary FILE]
#                      [--endpoint URL] [--fallback-endpoint URL] [--public-key FILE]
#
#   --secret-key FILE   the minisign secret key that signs (minisign asks for its
#                       password unless it was made with -W)
#   --base-url URL      the address the artifact is published under
#   --out DIR           where the three files go
#   --version V         the release's version (default: the built program's)
#   --notes TEXT        release notes shown in the log of the updated programs
#   --binary FILE       package this program file instead of building one
#   --endpoint, --fallback-endpoint, --public-key (the .pub file)
#                       the update settings built into the program; also read from
#                       TINTOREL_UPDATE_ENDPOINT, TINTOREL_UPDATE_FALLBACK_ENDPOINT and
#                       TINTOREL_UPDATE_PUBLIC_KEY_FILE. Needed unless --binary is given.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

# A file named on the command line, relative to where the script was called from.
given_path() { [[ -z $1 || $1 == /* ]] && echo "$1" || echo "$caller/$1"; }

usage() {
  sed -n '8,22p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

secret_key="" base_url="" out="" version="" notes="" binary=""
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

if [[ -z $binary ]]; then
  [[ -n $endpoint && -n $public_key_file ]] || {
    echo "release: a release build needs --endpoint and --public-key (the program trusts them from then on)" >&2
    exit 1
  }
  public_key=$(base64 -w0 "$public_key_file")
  # The window shows the interface built into the program: build it before configuring.
  (cd app-ui && npm run build) >&2
  # A folder of its own: the release configuration never mixes with the test builds'.
  cmake -S . -B build/dist -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTOREL_TESTS=OFF -DTINTOREL_BENCH=OFF \
    -DTINTOREL_UPDATE_TEST_OVERRIDES=OFF -DTINTOREL_UPDATE_ENDPOINT="$endpoint" \
    -DTINTOREL_UPDATE_FALLBACK_ENDPOINT="$fallback_endpoint" -DTINTOREL_UPDATE_PUBLIC_KEY="$public_key" >&2
  cmake --build build/dist --target tintorel -j "$(nproc)" >&2
  binary=build/dist/app/tintorel
fi
[[ -f $binary ]] || { echo "release: no program file $binary" >&2; exit 1; }
if [[ -z $version ]]; then
  version=$("$binary" --version | awk '{print $2}')
fi
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+([-+][0-9A-Za-z.+-]*)?$ ]] || {
  echo "release: the version \"$version\" is not a semantic version" >&2
  exit 1
}

target=linux-x86_64
artifact=tintorel-$version-$target
mkdir -p "$out"
cp "$binary" "$out/$artifact"
minisign -S -s "$secret_key" -m "$out/$artifact" -x "$out/$artifact.minisig" \
  -t "tintorel $version $target" >&2

# JSON through node (the build needs it anyway), so that notes and the signature are
# quoted right.
VERSION=$version NOTES=$notes URL="$base_url/$artifact" TARGET=$target SIGNATURE_FILE="$out/$artifact.minisig" \
  node -e '
    const fs = require("fs");
    const e = process.env;
    const manifest = {
      version: e.VERSION,
      notes: e.NOTES || null,
      pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"),
      platforms: { [e.TARGET]: { url: e.URL, signature: fs.readFileSync(e.SIGNATURE_FILE, "utf8") } },
    };
    process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");
  ' >"$out/latest.json"
echo "release: $out/$artifact, $out/$artifact.minisig, $out/latest.json"
