#!/usr/bin/env bash
# Tests a Windows build of the game under Wine: $1 is its build folder (the `windows`
# preset's), $2 the test program of a Linux build. The Linux build's pipe tests run
# against tictactoe.exe with the same expected transcripts, every line end checked to be
# CR LF. Wine gets a prefix of its own in the build folder, and its server is stopped at
# the end. The full screen is played in a tmux window of its own, as a person plays it.
set -euo pipefail
windows_build=$(cd "$1" && pwd)
tests=$2
game=$windows_build/tictactoe.exe

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$windows_build/wineprefix WINEDEBUG=-all
tmux_socket=tictactoe-wine-$$
trap 'tmux -L "$tmux_socket" kill-server 2>/dev/null || true; "$wineserver" -k >/dev/null 2>&1 || true' EXIT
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

# The full screen on Wine's console (the game's and the replay's). Wine's console shows its screen buffers on the terminal
# itself and writes VT sequences out as characters, so the game draws there with the
# console's cell attributes: reverse video is shown as swapped colours. Its console turns
# no mouse report into a mouse record: clicks are left to the unit tests.
pane() { tmux -L "$tmux_socket" "$@"; }
games=0  # the game's window is session "game$games"
keys() { pane send-keys -t "game$games" "$@"; }
screen() { pane capture-pane -t "game$games" -p "$@"; }

# Waits until the window shows the line $1 (a grep pattern), as a person would before the
# next key; Wine's console may take seconds over a key on a busy machine.
shows() {
  local i
  for ((i = 0; i < 1200; i++)); do
    if screen | grep -Eq -- "$1"; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: the full screen never showed /$1/:"
  screen
  exit 1
}

# Waits until the window no longer shows the pattern $1.
hides() {
  local i
  for ((i = 0; i < 1200; i++)); do
    if ! screen | grep -Eq -- "$1"; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: the full screen still shows /$1/:"
  screen
  exit 1
}

# Waits until the cursor, drawn in colours of its own, is on the cell at row $1, column $2
# (from 0) of the usual board in an 80 by 24 window, whose cells' middle lines are lines
# 6, 10 and 14.
cursor_on() {
  local i line
  for ((i = 0; i < 1200; i++)); do
    line=$(screen -e | sed -n "$((6 + 4 * $1))p")
    if [ "$(cut -d '|' -f "$(($2 + 2))" <<<"$line" | grep -c $'\e\\[4[0-7]m')" = 1 ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: the cursor never came to row $1, column $2:"
  screen -e | cat -v
  exit 1
}

# Starts the full screen with the options $@ in a fresh window, with the variables set in
# $environment, and waits for its board.
environment=
start_full_screen() {
  games=$((games + 1))
  pane new-session -d -s "game$games" -x 80 -y 24 \
    "env $environment $wine $game --full-screen $*; echo \"status \$?\"; sleep 600"
  if ((games > 1)); then
    pane kill-session -t "game$((games - 1))"
  fi
  shows 'Your move as X'
}

# A game played with the arrows and Enter, a move taken back, and q: the summary is left
# on the normal screen.
start_full_screen
cursor_on 1 1
keys Up
cursor_on 0 1
keys Left
cursor_on 0 0
keys Enter
shows '^   1 \|  X  \|'
shows '  O  '
shows 'Your move as X'
# X red (its background red under the cursor), O cyan, both bright as they are bold.
if ! screen -e | grep -Eq $'\e\\[(91|101)mX' || ! screen -e | grep -q $'\e\\[96mO'; then
  echo "FAIL: the marks are not in their colours:"
  screen -e | cat -v
  exit 1
fi
keys u
hides '  [XO]  '  # both moves taken back
cursor_on 0 0
keys Right
cursor_on 0 1
keys Enter
shows '^   1 \|     \|  X  \|'
shows '  O  '
keys q
shows '^status 1$'
shows '^Game abandoned\.$'
if screen | grep -q 'Your move\|q quit'; then
  echo "FAIL: the full screen was left on the screen:"
  screen
  exit 1
fi
echo "ok: the full screen under Wine: arrows, Enter, undo, q and the summary"

# A larger board without colours: the hint puts the cursor on its cell and names it, and
# Enter places there.
environment=NO_COLOR=1
start_full_screen --size=4x4
keys '?'
shows '^  Hint: row [1-4], column [1-4]'
keys Enter
shows '  X  '
shows '  O  '
if screen -e | grep -q $'\e\\[[39][1-6]m'; then
  echo "FAIL: colours despite NO_COLOR:"
  screen -e | cat -v
  exit 1
fi
keys q
shows '^status 1$'
environment=
echo "ok: the full screen under Wine: a 4x4 board, the hint, NO_COLOR"

# Ctrl-C ends the game as SIGINT does elsewhere: status 130, and no summary.
start_full_screen
keys C-c
shows '^status 130$'
echo "ok: the full screen under Wine: Ctrl-C ends it with status 130"

# A record replayed on the full screen: the position before the first move, the right
# arrow steps to the first move, and q leaves with status 0.
replayed=$windows_build/replayed.sgf
printf '%s\n' '(;FF[4]GM[4]CA[UTF-8]SZ[3]RU[3 in a row]PB[Player]PW[Computer (perfect)]RE[Void]' \
  ';B[bb];W[cc];B[aa];W[ac])' >"$replayed"
games=$((games + 1))
pane new-session -d -s "game$games" -x 80 -y 24 \
  "$wine $game --replay=$replayed --full-screen; echo \"status \$?\"; sleep 600"
pane kill-session -t "game$((games - 1))"
shows 'Before the first move, of 4\.'
shows 'Left/Right step  Home/End  q leave'
keys Right
shows 'Move 1: X, row 2, column 2'
shows '^   2 \|     \|  X  \|'
keys q
shows '^status 0$'
echo "ok: the replay's full screen under Wine: the right arrow steps, q leaves"

# The line mode records the game on Ctrl-C, as SIGINT does elsewhere: the game so far goes
# to the record, abandoned, and the status is 130. Ctrl-C comes once the computer has
# answered and the prompt is on the window's last line.
record=$windows_build/interrupted.sgf
rm -f "$record"
games=$((games + 1))
pane new-session -d -s "game$games" -x 80 -y 40 \
  "$wine $game --size=4 --record=$record; echo \"status \$?\"; sleep 600"
pane kill-session -t "game$((games - 1))"
shows 'Enter row:'
keys 2 Enter
shows 'Enter column:'
keys 2 Enter
shows '^[1-4]  O \||\| O( \||$)'
for ((i = 0; i < 1200; i++)); do
  if screen | grep -v '^$' | tail -n 1 | grep -q '^Enter row:'; then
    break
  fi
  sleep 0.1
done
keys C-c
shows 'Enter row: +status 130$'  # after the prompt, which ends no line
if ! grep -q 'RE\[Void\]' "$record" || ! grep -q '^;B\[bb\];W\[[a-d][a-d]\])$' "$record"; then
  echo "FAIL: the line mode's record after Ctrl-C holds:"
  cat "$record" 2>/dev/null || echo "(no record)"
  exit 1
fi
echo "ok: the line mode under Wine: Ctrl-C records the game abandoned, status 130"

# Standard input that is no console: refused, status 2.
refusal=$(echo | $wine "$game" --full-screen 2>&1 >/dev/null; echo "status $?")
if ! grep -q 'needs a terminal, and standard input is not one' <<<"$refusal" ||
  ! grep -q '^status 2$' <<<"$refusal"; then
  echo "FAIL: the full screen on a pipe said: $refusal"
  exit 1
fi
echo "ok: the full screen under Wine refuses a pipe with status 2"
