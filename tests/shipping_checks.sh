# Sourced by the install and package tests: checks of the game as users get it.

# Plays a drawn game with the binary $1.
play_scripted_game() {
  local game=$1 output status=0
  output=$(printf '2 2\n1 1\n3 2\n2 1\n1 3\n' | "$game" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ "$(tail -n 1 <<<"$output")" != DRAW ]; then
    echo "FAIL: $game did not play the scripted game to a draw (status $status):"
    tail -n 8 <<<"$output"
    return 1
  fi
  echo "ok: $game played the scripted game to a draw"
}

# Renders a manual page and fails on any warning from man or groff.
check_manual() {
  local page=$1 warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page renders with warnings:"
    echo "$warnings"
    return 1
  fi
  if ! MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'Enter row:'; then
    echo "FAIL: $page does not tell how to enter a move"
    return 1
  fi
  echo "ok: $page renders without warnings"
}
