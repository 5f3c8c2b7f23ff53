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
{
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] && grep -q 'deb.debian.org\|snapshot.debian.org' "$file" && sed 's/^Types: deb$/Types: deb-src/' "$file" && echo
  done
} >"$apt_folder/sources.list.d/debian-src.sources"
apt_options=(-o "Dir::Etc::SourceList=$apt_folder/sources.list" -o "Dir::Etc::SourceParts=$apt_folder/sources.list.d"
             -o "Dir::State::Lists=$apt_folder/lists" -o "Dir::Cache=$apt_folder/cache" -o Debug::NoLocking=1
             -o APT::Sandbox::User=root)
touch "$apt_folder/sources.list"
mkdir -p "$apt_folder/cache/archives/partial"
echo "build-windows-libsodium: fetching the source of libsodium $version"
apt-get "${apt_options[@]}" update -qq >/dev/null
(cd "$folder/source" && apt-get "${apt_options[@]}" source -qq --download-only "libsodium=$version" >/dev/null &&
  dpkg-source --no-check -x ./*.dsc tree >/dev/null)

echo "build-windows-libsodium: building for $host"
(cd "$folder/source/tree" &&
  autoreconf -fi >/dev/null 2>&1 && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static --disable-dependency-tracking \
    --enable-minimal=no CC=$host-gcc-posix CFLAGS="-O2" >/dev/null &&
  make -j6 >/dev/null && make install >/dev/null)
echo "libsodium $version" >"$stamp"
rm -rf "$folder/source" "$apt_folder"
echo "build-windows-libsodium: built into $prefix"
