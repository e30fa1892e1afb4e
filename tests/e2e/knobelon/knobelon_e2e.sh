#!/usr/bin/env bash
# knobelon in a real window: the intro's lock worked by clicks, a message box
# closed by its button, level 1 opened, the close request saving the progress,
# and a second start continuing on level 1.
set -euo pipefail

program=$(readlink -f "$1")
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The program folder runs wherever it is copied; the progress file lands beside it.
cp -r "$(dirname "$program")"/. "$work/"
cd "$work"
rm -f FORTSCHRITT

# Windows titled like the game, as "id WxH+X+Y".
windows() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Knobelon Volume 2": .* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\) .*/\1 \2/p'
}

start() {
  ./"$(basename "$program")" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(windows | awk '$2 ~ /^720x340\+/ {print $1; exit}')
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || fail "no 720 x 340 window titled \"Knobelon Volume 2\""
  sleep 0.5
}

stop() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [[ $status -eq 0 ]] || fail "exit status $status after SIGTERM"
}

move() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.1; }
# One press per click, frames apart: a frame with two presses turns nothing.
click() { move "$1" "$2"; xdotool click 1; sleep 0.15; }
park() { move 650 120; sleep 0.1; }

shot() { import -window "$wid" "$1"; }
# "r g b" of one pixel.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tu1 | xargs; }
# A fingerprint of an area, "WxH+X+Y".
area() { convert "$1" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
dark() { local p; read -r -a p <<<"$(pixel "$@")"; (( p[0] < 100 && p[1] < 100 && p[2] < 100 )); }
white() { [[ "$(pixel "$@")" == "255 255 255" ]]; }

LEFT_DIGIT=36x36+306+254
RIGHT_DIGIT=36x36+378+254
LABEL=80x15+0+325
HEADING=400x40+160+14

start

# White background, and the game's own cursor with its tip at the mouse.
move 600 150
shot s0.png
for xy in "700 200" "10 150" "600 320" "690 60"; do
  white s0.png $xy || fail "background at $xy is $(pixel s0.png $xy), not white"
done
dark s0.png 600 155 || fail "no cursor outline below the mouse tip: $(pixel s0.png 600 155)"
dark s0.png 603 157 && fail "cursor drawn filled where its inside should be light"
move 500 150
shot s1.png
white s1.png 600 155 || fail "the cursor did not follow the mouse"
dark s1.png 500 155 || fail "no cursor at the new mouse position"

# The digits change under the arrows and wrap after ten turns.
park; shot d0.png
left0=$(area d0.png $LEFT_DIGIT); right0=$(area d0.png $RIGHT_DIGIT)
[[ "$left0" == "$right0" ]] || fail "the two wheels do not both start at the same digit"
click 323 237; park; shot d1.png
left1=$(area d1.png $LEFT_DIGIT)
[[ "$left1" != "$left0" ]] || fail "the up arrow did not change the left digit"
[[ "$(area d1.png $RIGHT_DIGIT)" == "$right0" ]] || fail "the left arrow changed the right digit"
for _ in $(seq 9); do click 323 237; done
park; shot d2.png
[[ "$(area d2.png $LEFT_DIGIT)" == "$left0" ]] || fail "ten turns up do not come back to the start digit"
click 396 305; park; shot d3.png
[[ "$(area d3.png $RIGHT_DIGIT)" != "$right0" ]] || fail "the down arrow did not change the right digit"
click 396 237; park; shot d4.png
[[ "$(area d4.png $RIGHT_DIGIT)" == "$right0" ]] || fail "down then up does not give the start digit back"

# OK on 0 0: a message box of the game, closed with a click on its button.
click 467 272
box=
for _ in $(seq 50); do
  box=$(windows | awk '$2 !~ /^720x340\+/ {print; exit}')
  [[ -n "$box" ]] && break
  sleep 0.1
done
[[ -n "$box" ]] || fail "OK on 0 0 opened no message box"
read -r boxid geom <<<"$box"
import -window "$boxid" box.png
# The button is the area in the box's second colour.
button=$(convert box.png -format %c histogram:info:- | sort -rn | sed -n 2p | grep -o '#[0-9A-F]\{6\}' | head -1)
bb=$(convert box.png -fill black +opaque "$button" -fill white -opaque "$button" -trim -format '%w %h %X %Y' info:)
read -r bw bh bx by <<<"$bb"
xdotool mousemove --window "$boxid" $((bx + bw / 2)) $((by + bh / 2)) click 1
for _ in $(seq 50); do
  [[ -z "$(windows | awk '$2 !~ /^720x340\+/')" ]] && break
  sleep 0.1
done
[[ -z "$(windows | awk '$2 !~ /^720x340\+/')" ]] || fail "the message box did not close on its button"
park; shot m1.png
[[ "$(area m1.png $LEFT_DIGIT)" == "$left0" ]] || fail "the message changed the digits"
label0=$(area m1.png $LABEL)
heading0=$(area m1.png $HEADING)

# The intro code, entered by clicks, opens level 1.
for _ in 1 2 3; do click 323 237; done
for _ in 1 2 3; do click 396 305; done
click 467 272
sleep 0.3
park; shot l1.png
[[ -z "$(windows | awk '$2 !~ /^720x340\+/')" ]] || fail "the intro code brought a message box"
label1=$(area l1.png $LABEL)
[[ "$label1" != "$label0" ]] || fail "the label still reads as on the intro"
[[ "$(area l1.png $HEADING)" != "$heading0" ]] || fail "the intro's heading is still shown"

# The close request ends the program with status 0 and saves level 1.
stop
[[ -f FORTSCHRITT ]] || fail "no progress file"
[[ $(stat -c %s FORTSCHRITT) -eq 24 ]] || fail "progress file of $(stat -c %s FORTSCHRITT) bytes"
tail=$(od -An -tx1 -j16 FORTSCHRITT | xargs)
[[ "$tail" == "01 00 00 00 01 00 00 00" ]] || fail "Level and GameState stored as $tail"
[[ -e FORTSCHRITT.tmp ]] && fail "temporary file left behind"

# A second start continues on level 1.
start
park; shot r1.png
[[ "$(area r1.png $LABEL)" == "$label1" ]] || fail "the second start does not show level 1's label"
[[ "$(area r1.png $HEADING)" != "$heading0" ]] || fail "the second start shows the intro"
stop
echo "knobelon e2e: all checks passed"
