#!/usr/bin/env bash
# knobelon's message box on an X server without core fonts, where no system box
# can be shown: drawn inside the game window, the frame standing still behind
# it, closed by Return, by a click on its OK and by SIGTERM, nothing clicked
# behind it reaching the game, and a hint taken in it counted once and saved.
set -euo pipefail
if [[ -z "${KNOBELON_BOX_SERVER:-}" ]]; then
  export KNOBELON_BOX_SERVER=1
  exec xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 1280x1024x24 -nolisten tcp -fp built-ins" "$0" "$@"
fi

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/lib.sh"

COUNTDOWN=40x14+0+0
WINDOW=720x340+0+0

# 1. OK on 0 0: the box in the middle of the window over a frame that stands still.
start
click 467 272
geom=$(wait_box "OK on 0 0") || exit 1
read -r bw bh bx by <<<"$geom"
((bx + bw / 2 >= 350 && bx + bw / 2 <= 370)) || fail "the box's OK button is not centred: $geom"
cp "$work/box.png" b1.png
sleep 1.5
shot b2.png
[[ "$(area b2.png $WINDOW)" == "$(area b1.png $WINDOW)" ]] || fail "the window changed behind the box"
xdotool key --window "$wid" Return
box_gone "Return did not close the box"
shot a1.png
[[ "$(area a1.png $COUNTDOWN)" != "$(area b1.png $COUNTDOWN)" ]] || fail "the countdown stands still after the box"
grep -q "Von Null" "$work/stderr" && fail "the message went to stderr"

# 2. Code 39: a click on the game's OK while the box is open is not counted after it.
for _ in 1 2 3; do click 323 237; done
click 396 305
click 467 272
wait_box "OK on 3 9" >/dev/null || exit 1
click 467 272
close_box "OK on 3 9"
sleep 1
no_box || fail "the click behind the box opened a second box"
stop

# 3. A hint box ended by SIGTERM: exit status 0, the hint counted once and saved.
le32 160000 0 0 2 3 1 >FORTSCHRITT
start
click 32 17
wait_box "the hint button" >/dev/null || exit 1
stop
read -r -a v <<<"$(ints FORTSCHRITT)"
[[ "${v[*]:1}" == "1 1 3 3 1" ]] || fail "after SIGTERM in the hint box the file holds ${v[*]}"
echo "knobelon box e2e: all checks passed"
