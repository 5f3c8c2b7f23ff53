#!/bin/bash
# Builds libsodium for Windows (x86_64, static) from Debian's source package, into
# FOLDER/libsodium (include/ and lib/). The source comes through apt with a deb-src line
# of the machine's own archive, kept in FOLDER: the system's sources are never changed.
# A second run with the library built is quick: it only checks the stamp.
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: build-windows-libsodium.sh FOLDER" >&2; exit 2; }
mkdir -p "$1"
folder=$(cd "$1" && pwd)
prefix=$folder/libsodium
host=x86_64-w64-mingw32
version=$(dpkg-query -W -f='${source:Version}' libsodium-dev 2>/dev/null || true)
[[ -n $version ]] || version=$(apt-cache show --no-all-versions libsodium-dev | sed -n 's/^Version: //p')
stamp=$prefix/built-from
if [[ -f $stamp && $(cat "$stamp") == "libsodium $version" && -f $prefix/lib/libsodium.a ]]; then
  exit 0
fi

# apt's own folders for this build: one deb-src line per deb line of the system.
apt_folder=$folder/apt
rm -rf "$apt_folder" "$folder/source"
mkdir -p "$apt_folder/sources.list.d" "$apt_folder/lists/partial" "$folder/source"
for file in /etc/apt/sources.list.d/*.sources; do
  if [[ -f $file ]] && grep -q 'debian.org' "$file"; then
    sed 's/^Types: deb$/Types: deb-src/' "$file"
    echo
  fi
done >"$apt_folder/sources.list.d/debian-src.sources"
if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^deb \(.*debian\.org.*\)/deb-src \1/p' /etc/apt/sources.list
fi >"$apt_folder/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_folder/sources.list" -o "Dir::Etc::SourceParts=$apt_folder/sources.list.d"
             -o "Dir::State::Lists=$apt_folder/lists" -o "Dir::Cache=$apt_folder/cache" -o Debug::NoLocking=1)
# As root, apt fetches as its _apt user, who may not write to this build's folder.
((EUID != 0)) || apt_options+=(-o APT::Sandbox::User=root)
mkdir -p "$apt_folder/cache/archives/partial"
echo "build-windows-libsodium: fetching the source of libsodium $version"
apt-get "${apt_options[@]}" update -qq >/dev/null
# apt checks the files against the archive's signed index; dpkg-source then needs no
# keyring of Debian's developers to unpack them (with Debian's patches applied).
(cd "$folder/source" && apt-get "${apt_options[@]}" source -qq --download-only "libsodium=$version" >/dev/null &&
  dpkg-source --no-check -x ./*.dsc tree >/dev/null)

echo "build-windows-libsodium: building for $host"
# The build's chatter goes to a log, shown when the build fails.
log=$folder/libsodium-build.log
if ! (cd "$folder/source/tree" && autoreconf -fi &&
      ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static --disable-dependency-tracking \
        CC=$host-gcc-posix CFLAGS="-O2" &&
      make -j"$(nproc)" && make install) >"$log" 2>&1; then
  cat "$log" >&2
  echo "build-windows-libsodium: the build failed" >&2
  exit 1
fi
echo "libsodium $version" >"$stamp"
rm -rf "$folder/source" "$apt_folder"
echo "build-windows-libsodium: built into $prefix"
