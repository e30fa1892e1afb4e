#!/usr/bin/env bash
# knobelon's progress file with the real program: a restored hint button taken
# by a click, a damaged short file that the game runs on and writes whole, and
# a folder in the file's place that costs the save but not the exit status.
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/lib.sh"

BUTTON=64x32+0+1

# 1. Level 3 saved with the wait over and two hints used: the button is offered at once.
le32 160000 0 0 2 3 1 >FORTSCHRITT
start
park; shot h0.png
before=$(area h0.png $BUTTON)
click 32 17
close_box "the hint button"
park; shot h1.png
[[ "$(area h1.png $BUTTON)" != "$before" ]] || fail "the hint button is still offered after its hint"
white h1.png 700 0 || fail "the new wait's bar already spans the window"
dark h1.png 0 0 || fail "no bar at the top-left after the hint"
stop
read -r -a v <<<"$(ints FORTSCHRITT)"
[[ ${#v[@]} -eq 6 ]] || fail "progress file holds ${#v[@]} integers"
(( v[0] >= 0 && v[0] < 20000 )) || fail "elapsed time ${v[0]} after a fresh wait"
[[ "${v[*]:1}" == "1 1 3 3 1" ]] || fail "after the hint the file holds ${v[*]}"

# 2. A file cut short after 10 bytes: one line on stderr, the game runs and exits with 0.
head -c 10 <(le32 30000 2 1 5 4 1) >FORTSCHRITT
start
[[ $(grep -c FORTSCHRITT "$work/stderr") -eq 1 ]] || fail "stderr for a short file: $(cat "$work/stderr")"
park; shot s0.png
stop
[[ $(stat -c %s FORTSCHRITT) -eq 24 ]] || fail "the short file was not written whole"
read -r -a v <<<"$(ints FORTSCHRITT)"
(( v[0] >= 30000 && v[0] < 60000 )) || fail "elapsed time ${v[0]} not carried on from 30000"
[[ "${v[*]:1}" == "2 1 0 0 0" ]] || fail "after a short file the file holds ${v[*]}"

# 3. A folder named FORTSCHRITT: started as new, exit status 0, nothing left behind.
rm -f FORTSCHRITT
mkdir FORTSCHRITT
start
stop
[[ -d FORTSCHRITT ]] || fail "the folder in the file's place was touched"
no_temp_files || fail "temporary file left behind"
grep -q "could not be saved" "$work/stderr" || fail "no word on stderr of the lost save: $(cat "$work/stderr")"
echo "knobelon progress e2e: all checks passed"
