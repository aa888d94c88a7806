#!/usr/bin/env bash
# Builds the Debian package as a packager would, from the sources in $1 with the `package`
# preset, in a folder of its own; checks its fields and contents, runs lintian on it, and
# plays a game with the packaged binary.
set -euo pipefail
source_dir=$1
. "$(dirname "$0")/shipping_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
cmake -S "$source_dir" --preset package -B "$build" >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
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

expected_files='./usr/games/tictactoe
./usr/share/doc/tictactoe/changelog.gz
./usr/share/doc/tictactoe/copyright
./usr/share/man/man6/tictactoe.6.gz'
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$files" != "$expected_files" ]; then
  echo "FAIL: the package holds"
  echo "$files"
  echo "expected"
  echo "$expected_files"
  exit 1
fi
echo "ok: the package's files"

# Every error and warning fails; lintian's notes about running as root are not findings.
if ! findings=$(lintian --fail-on error,warning "$deb" 2>&1); then
  echo "FAIL: lintian:"
  echo "$findings"
  exit 1
fi
grep -E '^[EW]: ' <<<"$findings" && { echo "FAIL: lintian found the above"; exit 1; }
echo "ok: lintian is silent"

dpkg-deb -x "$deb" "$work/root"
play_scripted_game "$work/root/usr/games/tictactoe"
check_manual "$work/root/usr/share/man/man6/tictactoe.6.gz"
zcat "$work/root/usr/share/doc/tictactoe/changelog.gz" | head -n 1 |
  grep -q "^tictactoe ($(field Version))" || { echo "FAIL: the changelog's first entry is not this version"; exit 1; }
echo "ok: the changelog starts with this version"
