#!/usr/bin/env bash
# Builds the Debian package as a packager would, from the sources in $1: once with the
# `package` preset and once from a `release` build, each in a folder of its own. Either way
# the package must have the same fields and files, pass lintian and play a game; the
# `package` preset's game must also be hardened as Debian builds its packages.
set -euo pipefail
source_dir=$1
. "$(dirname "$0")/shipping_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected_files='./usr/games/tictactoe
./usr/share/doc/tictactoe/changelog.gz
./usr/share/doc/tictactoe/copyright
./usr/share/man/man6/tictactoe.6.gz'

# Configures and builds preset $1 in $work/$1 and packs it there, as $work/$1/*.deb; fails
# if the build prints a warning.
build_package() {
  local build=$work/$1 log
  cmake -S "$source_dir" --preset "$1" -B "$build" >/dev/null
  log=$(cmake --build "$build" 2>&1) || { echo "$log"; return 1; }
  if grep -i -B 2 -A 8 warning <<<"$log"; then
    echo "FAIL: the $1 build prints the warning above"
    return 1
  fi
  (cd "$build" && cpack -G DEB -B "$build/deb" >/dev/null)
}

# The one package built in $1, or a failure.
package_in() {
  local debs=("$1"/deb/*.deb)
  if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one .deb in $1/deb" >&2
    return 1
  fi
  echo "${debs[0]}"
}

# Checks the control fields of the package $1, made in the build folder $2.
check_fields() {
  local deb=$1 build=$2
  field() { dpkg-deb --field "$deb" "$1"; }
  expect() {  # expect FIELD PATTERN
    local value
    value=$(field "$1")
    if ! grep -Eq "$2" <<<"$value"; then
      echo "FAIL: field $1 is '$value', expected /$2/"
      return 1
    fi
  }
  expect Package '^tictactoe$'
  expect Version "^$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")$"
  expect Section '^games$'
  expect Maintainer '.+ <.+@.+>'
  expect Depends 'libc6'
  expect Depends 'libstdc\+\+6'
  expect Description '^tic-tac-toe at the console'
  [ "$(field Description | wc -l)" -gt 1 ] || { echo "FAIL: no long description"; return 1; }
  # The long description names what the package can do beyond the line game.
  local description
  description=$(field Description)  # read whole: grep -q would cut the pipe short
  for feature in 'whole terminal' 'network'; do
    grep -q "$feature" <<<"$description" || { echo "FAIL: the description omits '$feature'"; return 1; }
  done
  echo "ok: the package's fields"
}

# Checks that the package $1 holds the game in /usr/games, its manual page and its documents.
check_files() {
  local files
  files=$(dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}' | sort)
  if [ "$files" != "$expected_files" ]; then
    echo "FAIL: the package holds"
    echo "$files"
    echo "expected"
    echo "$expected_files"
    return 1
  fi
  echo "ok: the package's files"
}

# Runs lintian on the package $1: every error and warning fails; lintian's notes about
# running as root are not findings.
check_lintian() {
  local findings
  if ! findings=$(lintian --fail-on error,warning "$1" 2>&1); then
    echo "FAIL: lintian:"
    echo "$findings"
    return 1
  fi
  if grep -E '^[EW]: ' <<<"$findings"; then
    echo "FAIL: lintian found the above"
    return 1
  fi
  echo "ok: lintian is silent"
}

# Unpacks the package $1 into $2, plays a game with its binary and reads its documents.
check_contents() {
  local deb=$1 root=$2
  dpkg-deb -x "$deb" "$root"
  play_scripted_game "$root/usr/games/tictactoe"
  check_manual "$root/usr/share/man/man6/tictactoe.6.gz"
  if ! zcat "$root/usr/share/doc/tictactoe/changelog.gz" | head -n 1 |
    grep -q "^tictactoe ($(dpkg-deb --field "$deb" Version))"; then
    echo "FAIL: the changelog's first entry is not this version"
    return 1
  fi
  echo "ok: the changelog starts with this version"
}

# Checks that the game $1, built in the folder $2, is hardened: hardening-check finds every
# feature it looks for, save where what it reads cannot show the feature (see below).
check_hardening() {
  local game=$1 build=$2 report unprotected compiler skip=()
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")

  # A program is marked as built with control-flow protection only when everything linked
  # into it is. Debian 12's C library start files are not marked, so no program linked
  # with them is; there it is enough that every object of the game is marked.
  if ! readelf -n "$("$compiler" -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK'; then
    skip+=(--nocfprotection)
    local object
    while IFS= read -r object; do
      readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' ||
        { echo "FAIL: $object is built without control-flow protection"; return 1; }
    done < <(find "$build/CMakeFiles" -path '*.dir/*' -name '*.o')
  fi

  # Fortify replaces a call to a C library function by its checked form where it knows the
  # size of the destination. The game's only such calls are to memcpy, memmove and memset,
  # made by the C++ library's string and algorithm code on sizes known at run time, and to
  # ppoll on the one descriptor of the full screen's wait, whose size fortify proves right
  # at compile time; so none is replaced and hardening-check finds "only unprotected
  # functions". When those are all it finds, every compile command must still ask for fortify.
  report=$(hardening-check --verbose "$game" || true)
  if grep -q '^ Fortify Source functions: no' <<<"$report"; then
    unprotected=$(sed -n 's/^\tunprotected: //p' <<<"$report" | sort -u)
    if [ -n "$unprotected" ] && ! grep -Evxq 'memcpy|memmove|memset|ppoll' <<<"$unprotected"; then
      skip+=(--nofortify)
      if grep '"command"' "$build/compile_commands.json" | grep -qv -- '-D_FORTIFY_SOURCE=[1-9]'; then
        echo "FAIL: a compile command does not ask for fortify"
        return 1
      fi
    fi
  fi

  if ! report=$(hardening-check "${skip[@]}" "$game"); then
    echo "FAIL: hardening-check:"
    echo "$report"
    return 1
  fi
  echo "ok: $game is hardened (hardening-check ${skip[*]})"
}

for preset in package release; do
  echo "--- the package from a \`$preset\` build"
  build_package "$preset"
  deb=$(package_in "$work/$preset")
  check_fields "$deb" "$work/$preset"
  check_files "$deb"
  check_lintian "$deb"
  check_contents "$deb" "$work/$preset/root"
  if [ "$preset" = package ]; then
    check_hardening "$work/$preset/root/usr/games/tictactoe" "$work/$preset"
  fi
done
