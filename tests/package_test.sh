#!/usr/bin/env bash
# Builds the Debian package of the build in $1, checks its fields, unpacks it and plays a
# game with the packaged binary.
set -euo pipefail
build=$1
. "$(dirname "$0")/shipping_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
debs=("$work"/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb in $work"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
expect() {  # expect FIELD PATTERN
  local value
  value=$(field "$1")
  if ! grep -Eq "$2" <<<"$value"; then
    echo "FAIL: field $1 is '$value', expected /$2/"
    exit 1
  fi
}
expect Package '^tictactoe$'
expect Version "^$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")$"
expect Section '^games$'
expect Maintainer '.+ <.+@.+>'
expect Depends 'libc6'
expect Depends 'libstdc\+\+6'
expect Description '^tic-tac-toe at the console'
[ "$(field Description | wc -l)" -gt 1 ] || { echo "FAIL: no long description"; exit 1; }
echo "ok: the package's fields"

dpkg-deb -x "$deb" "$work/root"
play_scripted_game "$work/root/usr/bin/tictactoe"
check_manual "$work/root/usr/share/man/man6/tictactoe.6.gz"
