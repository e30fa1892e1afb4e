#!/usr/bin/env bash
# fangolino with one data file missing or damaged per row: the game starts,
# shows its start screen, is started by a click and plays a level, ends on
# SIGTERM with exit status 0, and stderr holds one line, naming the file.
#   fangolino_faults.sh PROGRAM
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"

source "$here/damage.sh"

FONT="etc/font/linux-truetypefonts/msttcorefonts/Arial (NICHT von Windows, kostenlos in ubuntu).ttf"

# action|file
ROWS=(
  "remove|etc/images/Bricks.png"
  "remove|etc/images/Floor.png"
  "remove|etc/images/Top.png"
  "remove|etc/images/hands.png"
  "remove|etc/images/BallSurface.png"
  "remove|etc/sounds/Music.ogg"
  "remove|etc/sounds/Ok.ogg"
  "remove|etc/sounds/Failure.ogg"
  "remove|etc/sounds/NewLevel.ogg"
  "remove|etc/sounds/LastLevel.ogg"
  "remove|$FONT"
  "truncate|etc/images/Floor.png"
  "garbage|etc/images/BallSurface.png"
  "truncate|etc/sounds/Ok.ogg"
  "garbage|etc/sounds/NewLevel.ogg"
  "truncate|etc/sounds/Music.ogg"
  "truncate|$FONT"
  "garbage|$FONT"
)

start_game() {
  ./"$(basename "$program")" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --name '^Fangolino$' 2>/dev/null | head -1 || true)
    [[ -n "$wid" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no window named Fangolino within 30 s"
}

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended by itself $1"; }

stop_game() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [[ $status -eq 0 ]] || fail "exit status $status after SIGTERM"
}

# One row in a fresh copy of the program folder; a failure ends the row only.
run_row() {
  local action=$1 file=$2
  trap 'if [[ -n "$pid" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi' EXIT
  cd /
  find "$work" -mindepth 1 -delete
  cp -r "$(dirname "$program")"/. "$work/"
  cd "$work"
  damage "$action" "$file"
  start_game
  sleep 2
  alive "on the start screen"
  # A click starts the game; then a level runs.
  xdotool mousemove --window "$wid" 500 350 click 1
  sleep 2
  alive "during the first level"
  stop_game
  expect_one_line "$work/stderr" "$(basename "$file")"
}

run_table run_row "${ROWS[@]}"
