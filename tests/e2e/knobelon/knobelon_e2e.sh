#!/usr/bin/env bash
# knobelon in a real window: the intro's lock worked by clicks, a message box
# closed by its button, level 1 opened, the close request saving the progress,
# and a second start continuing on level 1.
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/lib.sh"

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
close_box "OK on 0 0"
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
no_box || fail "the intro code brought a message box"
label1=$(area l1.png $LABEL)
[[ "$label1" != "$label0" ]] || fail "the label still reads as on the intro"
[[ "$(area l1.png $HEADING)" != "$heading0" ]] || fail "the intro's heading is still shown"

# The close request ends the program with status 0 and saves level 1.
stop
[[ -f FORTSCHRITT ]] || fail "no progress file"
[[ $(stat -c %s FORTSCHRITT) -eq 24 ]] || fail "progress file of $(stat -c %s FORTSCHRITT) bytes"
tail=$(od -An -tx1 -j16 FORTSCHRITT | xargs)
[[ "$tail" == "01 00 00 00 01 00 00 00" ]] || fail "Level and GameState stored as $tail"
no_temp_files || fail "temporary file left behind"

# A second start continues on level 1.
start
park; shot r1.png
[[ "$(area r1.png $LABEL)" == "$label1" ]] || fail "the second start does not show level 1's label"
[[ "$(area r1.png $HEADING)" != "$heading0" ]] || fail "the second start shows the intro"
stop
echo "knobelon e2e: all checks passed"
