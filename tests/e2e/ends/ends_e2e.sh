#!/usr/bin/env bash
# Every way the programs end by themselves:
#  - without a display: one line on stderr and exit status 1 at once, both programs;
#  - a close request after a burst of 65 000 clicks still ends knobelon, saved;
#  - SIGHUP ends both as a close does, knobelon saved;
#  - the display server killed under knobelon: exit status 1, saved.
#   ends_e2e.sh KNOBELON FANGOLINO CLOSE_REQUEST
set -euo pipefail

program=$(readlink -f "$1")
fangolino=$(readlink -f "$2")
close_request=$(readlink -f "$3")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/../knobelon/lib.sh"

ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits up to $2 seconds for the started program to end; its exit status in $status.
ended_within() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: still running after $2 s"
  status=0
  wait "$pid" || status=$?
  pid=
}
saved() {
  [[ -f FORTSCHRITT && $(stat -c %s FORTSCHRITT) -eq 24 ]] || fail "$1: no progress file of 24 bytes"
  rm -f FORTSCHRITT
}

# 1. No display.
for prog in "./$(basename "$program")" "$fangolino"; do
  t0=$(ms)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$prog" >out 2>err || status=$?
  t1=$(ms)
  [[ $status -eq 1 ]] || fail "$prog without a display: exit status $status"
  [[ $(wc -l <err) -eq 1 ]] || fail "$prog without a display: stderr holds $(wc -l <err) lines: $(cat err)"
  grep -q DISPLAY err || fail "$prog without a display says: $(cat err)"
  ((t1 - t0 < 5000)) || fail "$prog without a display took $((t1 - t0)) ms"
done

# 2. A close request after a burst of clicks.
start
move 650 120
xdotool click --repeat 65000 --delay 0 1
"$close_request" "$wid"
ended_within "the close request after 65 000 clicks" 60
[[ $status -eq 0 ]] || fail "exit status $status after the close request"
saved "the close request after 65 000 clicks"

# 3. SIGHUP, knobelon and fangolino.
start
kill -HUP "$pid"
ended_within "knobelon on SIGHUP" 5
[[ $status -eq 0 ]] || fail "knobelon: exit status $status after SIGHUP"
saved "knobelon on SIGHUP"
"$fangolino" >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 300); do
  [[ -n "$(xdotool search --name '^Fangolino$' 2>/dev/null)" ]] && break
  sleep 0.1
done
sleep 0.5
kill -HUP "$pid"
ended_within "fangolino on SIGHUP" 5
[[ $status -eq 0 ]] || fail "fangolino: exit status $status after SIGHUP"

# 4. The display server killed under knobelon.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "no second Xvfb"
export DISPLAY=:$(cat "$work/display")
start
kill -KILL "$server"
ended_within "knobelon with its display server killed" 10
[[ $status -eq 1 ]] || fail "exit status $status after the display server went"
grep -q "display was lost" "$work/stderr" || fail "stderr after the display server went: $(cat "$work/stderr")"
saved "knobelon with its display server killed"
echo "program ends e2e: all checks passed"
