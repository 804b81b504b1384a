#!/usr/bin/env bash
# Builds the Debian package from this tree (committed or not) in build-deb/, checks it with
# lintian (any error or warning fails) and prints where the .deb is.
# Installs what is missing first: the build dependencies, debhelper and lintian.
# Usage: scripts/package-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-deb
src=$out/wendelo-$version
rm -rf "$out"
mkdir -p "$src"
# A copy of the sources alone: build folders of the tree stay out of the package build.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do
      if [[ -e $f ]]; then cp -a --parents "$f" "$src/"; fi
    done
else
  tar --exclude='./build*' --exclude='./.git' -cf - . | tar -xf - -C "$src"
fi

log=$out/build.log
if ! (cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "package build failed; the whole log is $log" >&2
  exit 1
fi
changes=$(ls "$out"/wendelo_"$version"_*.changes)
lintian --fail-on error,warning --info "$changes"
deb=$(ls "$out"/wendelo_"$version"_*.deb)
echo "Package: $deb"
echo "Install it with: sudo apt install $deb"
