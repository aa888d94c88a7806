#!/usr/bin/env bash
# Tests a Windows build of the game under Wine: $1 is its build folder (the `windows`
# preset's), $2 the test program of a Linux build. The Linux build's pipe tests run
# against tictactoe.exe with the same expected transcripts, every line end checked to be
# CR LF. Wine gets a prefix of its own in the build folder, and its server is stopped at
# the end.
set -euo pipefail
windows_build=$(cd "$1" && pwd)
tests=$2
game=$windows_build/tictactoe.exe

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$windows_build/wineprefix WINEDEBUG=-all
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
# A server that stays between the runs: each run then starts in a fraction of a second.
# It is started before Wine first fills the prefix, which would start one of its own.
"$wineserver" -k >/dev/null 2>&1 || true
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1

# Linked statically: the system's own DLLs only (Windows Sockets for network play).
dlls=$(x86_64-w64-mingw32-objdump -p "$game" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')
if [ "$dlls" != "KERNEL32.dll WS2_32.dll msvcrt.dll " ]; then
  echo "FAIL: tictactoe.exe needs these DLLs: $dlls"
  exit 1
fi
echo "ok: tictactoe.exe needs no DLL beside it"

zip=$(ls "$windows_build"/tictactoe-*-win64.zip)
contents=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
if [ "$contents" != "LICENSE README.md tictactoe.exe " ]; then
  echo "FAIL: $zip holds: $contents"
  exit 1
fi
echo "ok: $(basename "$zip") holds the game, the README and the licence"

# Windows hands a program its arguments in the system's code page, where a right-to-left
# override is not a character: it arrives as '?', so that case has nothing to escape there.
TICTACTOE_TEST_GAME="$wine $game" TICTACTOE_TEST_CRLF=1 "$tests" --gtest_brief=1 \
  --gtest_filter='Inputs/PipedGame.*:CommandLines/*:ComputerFirst.*:Matches/*:Match.*:TwoPlayers.*:Coach.*:Seed.*-*/RightToLeftOverride'

# Network play: the Windows build against hostile peers and against the Linux build.
TICTACTOE_TEST_GAME="$wine $game" TICTACTOE_TEST_CRLF=1 "$tests" --gtest_brief=1 \
  --gtest_filter='*RealOpponents*:*HostilePeer*:*HostileHost*:*WaitingHost*'
