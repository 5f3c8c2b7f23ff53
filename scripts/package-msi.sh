#!/usr/bin/env bash
# Builds the Windows installer with wixl: packaging/windows/tintorel.wxs around a Windows
# program and its built-in themes.
#
#   scripts/package-msi.sh --program FILE --themes DIR --version V --out FILE.msi
#
#   --program FILE   the Windows program, installed as tintorel.exe
#   --themes DIR     the folder of packed built-in themes (*.tintorel)
#   --version V      the release's semantic version; the installer carries its numbers
#   --out FILE.msi   the installer to write
set -euo pipefail

usage() {
  sed -n '5,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

program="" themes="" version="" out=""
while (($#)); do
  (($# >= 2)) || usage
  case $1 in
    --program) program=$2 ;;
    --themes) themes=$2 ;;
    --version) version=$2 ;;
    --out) out=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ -n $program && -n $themes && -n $version && -n $out ]] || usage
command -v wixl >/dev/null || { echo "package-msi: wixl is missing (apt-get install wixl)" >&2; exit 1; }
[[ -f $program ]] || { echo "package-msi: no program file $program" >&2; exit 1; }
shopt -s nullglob
theme_files=("$themes"/*.tintorel)
((${#theme_files[@]})) || { echo "package-msi: no built-in themes (*.tintorel) in $themes" >&2; exit 1; }

# An installer's version is three numbers of at most 255, 255 and 65535; a pre-release
# suffix has no place in it.
[[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)([-+].*)?$ ]] || {
  echo "package-msi: the version \"$version\" is not a semantic version" >&2
  exit 1
}
major=$((10#${BASH_REMATCH[1]})) minor=$((10#${BASH_REMATCH[2]})) patch=$((10#${BASH_REMATCH[3]}))
((major <= 255 && minor <= 255 && patch < 65535)) || {
  echo "package-msi: the version \"$version\" is too large for a Windows installer (at most 255.255.65534)" >&2
  exit 1
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/themes"
cp "$program" "$stage/tintorel.exe"
cp "${theme_files[@]}" "$stage/themes/"
# One component per theme file, listed from the folder, so that a new built-in theme
# needs no edit here.
(cd "$stage" && printf '%s\n' ./themes/*.tintorel |
  wixl-heat --prefix ./ --directory-ref INSTALLFOLDER --component-group Themes --var var.SourceDir --win64 \
    >themes.wxs)
# wixl takes sources relative to the folder it runs in.
wxs=$(realpath "$(dirname "$0")/../packaging/windows/tintorel.wxs")
out=$(realpath "$out")
cd "$stage"
wixl --arch x64 --define Version="$major.$minor.$patch" --define UpgradeBelow="$major.$minor.$((patch + 1))" \
  --define SourceDir=. --define Win64=yes --output "$out" "$wxs" themes.wxs
