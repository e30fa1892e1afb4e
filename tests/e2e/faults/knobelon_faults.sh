#!/usr/bin/env bash
# knobelon with one data file missing or damaged per row: the game starts, runs
# two seconds, ends on SIGTERM with exit status 0, and stderr holds one line,
# naming the file.
#   knobelon_faults.sh PROGRAM
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/../knobelon/lib.sh"
source "$here/damage.sh"

# The font is read from "$windir\fonts\Arial.ttf" when windir is set.
FONT_DIR=fontdir
FONT=$FONT_DIR/fonts/Arial.ttf

# action|file
ROWS=(
  "remove|Data/gfx/Cursor.png"
  "remove|Data/gfx/Arrows.png"
  "remove|Data/gfx/OK.png"
  "remove|Data/gfx/Tipp.png"
  "remove|Data/gfx/O.png"
  "remove|Data/gfx/Splatter.png"
  "remove|Data/gfx/ColourBox.png"
  "remove|Data/gfx/T1.png"
  "remove|Data/gfx/T2.png"
  "remove|Data/gfx/U.png"
  "remove|$FONT"
  "truncate|Data/gfx/Arrows.png"
  "garbage|Data/gfx/Splatter.png"
  "truncate|$FONT"
  "garbage|$FONT"
)

# One row in a fresh copy of the program folder; a failure ends the row only.
run_row() {
  local action=$1 file=$2
  trap 'if [[ -n "$pid" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi' EXIT
  find "$work" -mindepth 1 -delete
  cp -r "$(dirname "$program")"/. "$work/"
  rm -f FORTSCHRITT
  unset windir
  if [[ $file == "$FONT" ]]; then
    mkdir -p "$(dirname "$FONT")"
    cp "$(fc-match -f '%{file}' Arial)" "$FONT"
    export windir=$work/$FONT_DIR
  fi
  damage "$action" "$file"
  start
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
  stop
  expect_one_line "$work/stderr" "$(basename "$file")"
}

run_table run_row "${ROWS[@]}"
