#!/usr/bin/env bash
# Builds the Debian package of a Linux build tree: what `cmake --install` puts under
# /usr (the program, its built-in themes, the desktop entry and the icon), with control
# data naming the packages of the shared libraries the program loads (dpkg-shlibdeps):
# the executable's, those of the window's module built into it (app/tintorel_window.so)
# and libcurl's, which the program loads when it first needs it.
# Prints the package's path.
#
#   scripts/package-deb.sh --tree DIR --out DIR [--version V]
#
#   --tree DIR     a built tree (the program and its themes built in it)
#   --out DIR      where tintorel_{version}_{architecture}.deb goes
#   --version V    the package's version (default: the built program's)
set -euo pipefail

usage() {
  sed -n '7,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

tree="" out="" version=""
while (($#)); do
  (($# >= 2)) || usage
  case $1 in
    --tree) tree=$2 ;;
    --out) out=$2 ;;
    --version) version=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ -n $tree && -n $out ]] || usage
[[ -x $tree/app/tintorel ]] || { echo "package-deb: no program built in $tree (app/tintorel)" >&2; exit 1; }
[[ -f $tree/app/tintorel_window.so ]] || { echo "package-deb: no window module built in $tree (app/tintorel_window.so)" >&2; exit 1; }
tree=$(realpath "$tree")  # the library scan below runs in another folder
[[ -n $version ]] || version=$("$tree/app/tintorel" --version | awk '{print $2}')
# A pre-release orders before its release in Debian's versions with a tilde.
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+([-+][0-9A-Za-z.+-]*)?$ ]] || {
  echo "package-deb: the version \"$version\" is not a semantic version" >&2
  exit 1
}
package_version=$(sed -E 's/^([0-9]+\.[0-9]+\.[0-9]+)-/\1~/; s/-/./g' <<<"$version")
architecture=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps reads a package's files from debian/PACKAGE beside debian/control.
root=$work/debian/tintorel
DESTDIR=$root cmake --install "$tree" --prefix /usr --strip >/dev/null
printf "Source: tintorel\n\nPackage: tintorel\nArchitecture: any\n" >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e debian/tintorel/usr/bin/tintorel -e "$(realpath "$tree/app/tintorel_window.so")" |
  sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "package-deb: dpkg-shlibdeps found no libraries for the program" >&2; exit 1; }
# libcurl is loaded when the program first needs it, so no scan of its files finds it:
# its package comes from the shlibs data of the package that holds the library.
curl_library=$(realpath "$(gcc -print-file-name=libcurl.so.4)")
curl_package=$(dpkg-query -S "$curl_library" | cut -d: -f1,2)
curl_depends=$(dpkg-query --control-show "$curl_package" shlibs | awk '$1 == "libcurl" && $2 == "4" {$1 = $2 = ""; sub(/^ +/, ""); print; exit}')
[[ -n $curl_depends ]] || { echo "package-deb: no package dependency found for $curl_library" >&2; exit 1; }
depends="$depends, $curl_depends"

mkdir "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
# The desktop's application list and icon cache are refreshed by dpkg's triggers of
# desktop-file-utils and the icon theme; the package needs no scripts of its own.
cat >"$root/DEBIAN/control" <<CONTROL
Package: tintorel
Version: $package_version
Architecture: $architecture
Maintainer: Tintorel maintainers <maintainers@users.noreply.c-seed-7c8c131e.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: ca-certificates
Section: utils
Priority: optional
Description: custom visual themes for the Codex desktop app
 Tintorel themes the Codex desktop app from the outside: it writes a theme's
 appearance into Codex's configuration and styles Codex's pages through its
 DevTools endpoint. Three themes are built in; more come from the catalog or
 from theme packages (.tintorel).
CONTROL

mkdir -p "$out"
deb=$out/tintorel_${package_version}_${architecture}.deb
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
