#!/usr/bin/env bash
# fangolino in a real window, driven by xdotool, pictures read back with import.
#   fangolino_e2e.sh PROGRAM PIXELS CASE
# CASE: window | start-screen | balls | feedback | escape | sigterm | no-music | missing-data
# Needs DISPLAY; assumes no window manager.
set -uo pipefail
program=$1
pixels=$2
case_name=$3
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

work=$(mktemp -d /tmp/fangolino-e2e.XXXXXX)
pid=""
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL ($case_name): $*" >&2; [[ -f "$work/stderr" ]] && sed 's/^/  program: /' "$work/stderr" >&2; exit 1; }

# A copy of the program folder, so a case can take data away.
cp -r "$(dirname "$program")" "$work/game"
game="$work/game/$(basename "$program")"

start_game() {
  "$game" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=""
  for _ in $(seq 1 300); do
    wid=$(xdotool search --name '^Fangolino$' 2>/dev/null | head -1)
    [[ -n "$wid" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no window named Fangolino within 30 s"
}

shot() { import -window "$wid" -depth 8 "ppm:$work/$1.ppm" 2>/dev/null || fail "screenshot $1 failed"; }
count() { "$pixels" count "$work/$1.ppm" "$2" "$3" "$4" "$5" "$6" || fail "cannot read screenshot $1"; }

click_at() {
  xdotool mousemove --window "$wid" "$1" "$2"
  xdotool click 1
}
key() {
  xdotool mousemove --window "$wid" 500 690
  xdotool key "$1"
}

# The start screen is up once its white text shows.
wait_start_screen() {
  for _ in $(seq 1 150); do
    shot start
    (( $(count start 0 200 1000 450 white) > 10000 )) && return 0
    sleep 0.2
  done
  fail "the start screen's text never showed"
}

# Balls are there once a good part of the window is ball-grey (the first level's tint).
wait_balls() {
  for _ in $(seq 1 150); do
    shot play
    (( $(count play 0 0 1000 700 ball) > ${1:-20000} )) && return 0
    sleep 0.2
  done
  fail "no balls appeared within 30 s"
}

wait_exit() {
  local code=""
  for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; code=$?; pid=""
      [[ "$code" == 0 ]] || fail "exit status $code, expected 0"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end within 20 s"
}

case "$case_name" in
window)
  start_game
  geometry=$(xdotool getwindowgeometry "$wid") || fail "no geometry"
  grep -q "Geometry: 1000x700" <<<"$geometry" || fail "window is not 1000x700: $geometry"
  [[ "$(xdotool getwindowname "$wid")" == "Fangolino" ]] || fail "title is not Fangolino"
  kill -TERM "$pid"; wait_exit
  ;;
start-screen)
  start_game
  wait_start_screen
  # The room: brick walls around, white text over them, no ball yet.
  (( $(count start 0 0 1000 700 red) > 100000 )) || fail "no brick walls on the start screen"
  (( $(count start 250 60 500 100 white) > 2000 )) || fail "no title"
  (( $(count start 0 0 1000 700 ball) < 2000 )) || fail "balls on the start screen"
  (( $(count start 0 0 1000 700 nonblack) > 600000 )) || fail "the window is mostly black"
  # Nothing starts by itself.
  sleep 2; shot later
  (( $(count later 0 0 1000 700 ball) < 2000 )) || fail "the game started without a click"
  key Escape && sleep 0.2 && key Escape  # Escape starts, the second one ends
  wait_exit
  ;;
balls)
  start_game
  wait_start_screen
  click_at 500 350
  wait_balls
  # The balls' highlights are white too: only white where the start text was counts.
  text_left=$("$pixels" both "$work/start.ppm" "$work/play.ppm" 0 200 1000 450 white) || fail "cannot compare the screenshots"
  (( text_left < 5000 )) || fail "the start text is still shown ($text_left of its pixels)"
  key Escape; wait_exit
  ;;
feedback)
  start_game
  wait_start_screen
  click_at 500 350
  wait_balls 30000
  sleep 1.5   # fully faded in
  shot before
  spot=$("$pixels" findball "$work/before.ppm") || fail "no ball to click on"
  read -r bx by depth <<<"$spot"
  (( depth >= 32 )) || fail "no ball big enough to click on ($spot)"
  # The hand is drawn centred 12 pixels left of the click and rises or sinks
  # from there; before the click the box lies inside the ball.
  box="$((bx - 30)) $((by - 25)) 36 50"
  before=$(count before $box offball)
  click_at "$bx" "$by"
  seen=0
  for _ in $(seq 1 3); do
    sleep 0.1
    shot after
    after=$(count after $box offball)
    if (( after > before + 100 )); then seen=1; break; fi
  done
  (( seen )) || fail "no feedback at ($bx, $by): $before pixels off the ball before, $after after"
  echo "feedback at ($bx, $by): $before pixels off the ball before the click, $after after"
  key Escape; wait_exit
  ;;
escape)
  start_game
  wait_start_screen
  key Escape            # on the start screen Escape starts the game
  wait_balls
  kill -0 "$pid" 2>/dev/null || fail "Escape on the start screen ended the program"
  key Escape
  wait_exit
  ;;
sigterm)
  start_game
  wait_start_screen
  kill -TERM "$pid"; wait_exit
  start_game
  wait_start_screen
  click_at 500 350
  wait_balls
  kill -TERM "$pid"; wait_exit
  ;;
no-music)
  rm -f "$work/game/etc/sounds/Music.ogg"
  start_game
  wait_start_screen
  click_at 500 350
  wait_balls
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the program ended without its music"
  key Escape; wait_exit
  grep -q "Music.ogg" "$work/stderr" || fail "no line on stderr naming Music.ogg"
  (( $(wc -l <"$work/stderr") == 1 )) || fail "more than one line on stderr"
  ;;
missing-data)
  # Without a picture, an effect and the font the game still plays.
  rm -f "$work/game/etc/images/hands.png" "$work/game/etc/images/Bricks.png" "$work/game/etc/sounds/Ok.ogg"
  rm -rf "$work/game/etc/font"
  start_game
  for _ in $(seq 1 150); do
    shot start
    (( $(count start 0 0 1000 700 white) > 1000 )) && break
    sleep 0.2
  done
  (( $(count start 0 0 1000 700 white) > 1000 )) || fail "no text in the built-in font"
  click_at 500 350
  wait_balls
  kill -0 "$pid" 2>/dev/null || fail "the program ended without its data"
  key Escape; wait_exit
  for name in hands.png Bricks.png Ok.ogg Arial; do
    (( $(grep -c "$name" "$work/stderr") == 1 )) || fail "not one line on stderr naming $name"
  done
  (( $(wc -l <"$work/stderr") == 4 )) || fail "stderr holds more than the four missing files"
  ;;
*)
  echo "unknown case $case_name" >&2; exit 2 ;;
esac
echo "ok ($case_name)"
