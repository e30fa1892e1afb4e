#!/usr/bin/env bash
# knobelon's screens stand still for long stretches, and a frame equal to the one on
# screen is not presented again: a window mapped over the game and taken away again
# must not leave its picture behind, and a changing screen keeps changing.
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/lib.sh"

# The end screen never changes.
printf '\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x09\x00\x00\x00\x02\x00\x00\x00' >FORTSCHRITT
start
park; sleep 0.3
shot before.png
read -r gx gy <<<"$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')"

# A plain red picture in a window of its own over the middle of the game's window.
convert -size 300x200 xc:'#ff0000' "$work/cover.png"
display -geometry "+$((gx + 200))+$((gy + 70))" "$work/cover.png" &
cover=$!
for _ in $(seq 50); do
  [[ "$(pixel <(import -window root png:-) $((gx + 350)) $((gy + 170)) 2>/dev/null)" == "255 0 0" ]] && break
  sleep 0.1
done
import -window root "$work/covered.png"
[[ "$(pixel "$work/covered.png" $((gx + 350)) $((gy + 170)))" == "255 0 0" ]] || fail "the cover did not show"
kill "$cover"; wait "$cover" 2>/dev/null || true
sleep 0.5
shot after.png
[[ "$(area before.png 720x340+0+0)" == "$(area after.png 720x340+0+0)" ]] ||
  fail "after the cover went the game's window differs from before ($(pixel after.png 350 170) at the middle)"
stop

# The intro's hint bar grows: every shot a second apart differs from the one before.
rm -f FORTSCHRITT
start
park
prev=
for n in 1 2 3; do
  sleep 1
  shot "i$n.png"
  now=$(area "i$n.png" 720x8+0+0)
  [[ "$now" != "$prev" ]] || fail "the hint bar stood still from shot $((n - 1)) to $n"
  prev=$now
done
stop
echo "knobelon repaint e2e: all checks passed"
