#!/usr/bin/env bash
# Installs the build in $1 into a fresh prefix and plays a game with the installed binary.
# The game goes to CMAKE_INSTALL_BINDIR, bin by default: only the Debian package moves it.
set -euo pipefail
build=$1
. "$(dirname "$0")/shipping_checks.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected_files='bin/tictactoe
share/doc/tictactoe/changelog.gz
share/doc/tictactoe/copyright
share/man/man6/tictactoe.6.gz'
files=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
if [ "$files" != "$expected_files" ]; then
  echo "FAIL: the install holds"
  echo "$files"
  echo "expected"
  echo "$expected_files"
  exit 1
fi
echo "ok: the installed files"

play_scripted_game "$prefix/bin/tictactoe"
check_manual "$prefix/share/man/man6/tictactoe.6.gz"
for doc in copyright changelog.gz; do
  [ -s "$prefix/share/doc/tictactoe/$doc" ] || { echo "FAIL: share/doc/tictactoe/$doc is not installed"; exit 1; }
done
echo "ok: the copyright and the changelog are installed"
