#!/usr/bin/env bash
# Cross-compiles every Windows implementation with MinGW-w64 and links them, with the platform
# registry, into a small program, so that the Windows side cannot rot on a Linux machine.
# Usage: windows-cross.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
cxx=x86_64-w64-mingw32-g++
if ! command -v "$cxx" >/dev/null; then
  echo "MinGW-w64 is not installed"
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$src/src")
objects=()
for f in "$src"/src/platform/windows/*.cpp "$src/src/platform/Platform.cpp" \
  "$src/src/platform/Class_AtomicFile.cpp"; do
  obj="$work/$(basename "$f" .cpp).o"
  "$cxx" "${flags[@]}" -c "$f" -o "$obj"
  objects+=("$obj")
done
cat >"$work/main.cpp" <<'CPP'
#include "platform/NativePlatform.h"
int main()
{
  InstallPlatform(CreateNativePlatform());
  TPlatform& P = Platform();
  return P.Wallpaper && P.Desktop && P.HotKeys && P.AutoRun && P.DisplayModes ? 0 : 1;
}
CPP
"$cxx" "${flags[@]}" -c "$work/main.cpp" -o "$work/main.o"
"$cxx" -o "$work/platform-check.exe" "$work/main.o" "${objects[@]}" -static \
  -lole32 -luuid -ladvapi32 -luser32
echo "Windows platform files compile and link"
