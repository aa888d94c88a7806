#!/usr/bin/env bash
# The set-up step on a machine that lacks everything and has no apt: it names what to
# install, in Debian's names, and stops with a failure; a wrong word is a usage error.
set -euo pipefail
setup=$1
bash=$(command -v bash)

fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
out=$(env PATH=/nonexistent "$bash" "$setup" test 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "without apt: status $status, expected 1"
grep -q 'no apt-get' <<<"$out" || fail "without apt it does not say so: $out"
for package in cmake ninja-build g++ tmux lintian; do
  grep -qw -- "$package" <<<"$out" || fail "without apt it does not name $package: $out"
done
grep -qw wine64 <<<"$out" && fail "the test scope names CI's wine64: $out"

status=0
env PATH=/nonexistent "$bash" "$setup" everything >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a wrong scope: status $status, expected 2"
echo "ok"
