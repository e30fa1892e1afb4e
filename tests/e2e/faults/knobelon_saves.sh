#!/usr/bin/env bash
# knobelon's files when they cannot be written or a write is cut off:
#  1. "ReadMe.txt" is a folder: level 3 is solved by clicks, the game goes on to
#     level 4, stderr says the read-me could not be written, exit status 0.
#  2. "FORTSCHRITT" is a folder: the intro is solved by clicks, stderr says the progress could
#     not be saved, the folder is left alone, exit status 0.
#  3. The process is stopped between writing "FORTSCHRITT.tmp" and renaming it,
#     then killed: the old file is unchanged; the next start removes the
#     temporary file, goes on from the old file and exits with 0.
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/../knobelon/lib.sh"

ints() { od -An -td4 -v "$1" | xargs; }
lines_naming() { grep -cF -- "$1" "$work/stderr" || true; }

# ---------------------------------------------------------------- 1. read-me
progress_at 3
rm -rf ReadMe.txt
mkdir ReadMe.txt
start
arrange_level3
click 360 272
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the game ended after solving level 3 without its read-me"
park
stop
[[ -d ReadMe.txt && -z "$(ls -A ReadMe.txt)" ]] || fail "the folder named ReadMe.txt was changed"
[[ $(lines_naming ReadMe.txt) -eq 1 ]] || fail "not one line on stderr naming ReadMe.txt: $(cat "$work/stderr")"
[[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "more on stderr than the read-me: $(cat "$work/stderr")"
read -r -a v <<<"$(ints FORTSCHRITT)"
[[ "${v[4]} ${v[5]}" == "4 1" ]] || fail "after solving level 3 the progress file holds ${v[*]}"
rmdir ReadMe.txt

# ---------------------------------------------------------------- 2. progress
rm -f FORTSCHRITT
mkdir FORTSCHRITT
start
# Started as new: the intro's code entered by clicks opens level 1.
LABEL=80x15+0+325
park; shot intro.png
for _ in 1 2 3; do click 323 237; done
for _ in 1 2 3; do click 396 305; done
click 467 272
sleep 0.3
park; shot level1.png
[[ "$(area level1.png $LABEL)" != "$(area intro.png $LABEL)" ]] || fail "the intro code did not open level 1"
no_box || fail "the intro code brought a message box"
stop
[[ -d FORTSCHRITT && -z "$(ls -A FORTSCHRITT)" ]] || fail "the folder named FORTSCHRITT was changed"
[[ -e FORTSCHRITT.tmp ]] && fail "temporary file left behind"
grep -F FORTSCHRITT "$work/stderr" | grep -q "could not be saved" ||
  fail "no line on stderr that the progress could not be saved: $(cat "$work/stderr")"
rmdir FORTSCHRITT

# ---------------------------------------------------------------- 3. cut-off write
progress_at 5
cp FORTSCHRITT old.bin
export PLATFORM_STOP_BEFORE_RENAME=1
start
unset PLATFORM_STOP_BEFORE_RENAME
kill -TERM "$pid"
state=
for _ in $(seq 100); do
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)
  [[ $state == T ]] && break
  sleep 0.1
done
[[ $state == T ]] || fail "the process did not stop before the rename (state ${state:-gone})"
cmp FORTSCHRITT old.bin || fail "the old progress file changed before the rename"
[[ -f FORTSCHRITT.tmp && $(stat -c %s FORTSCHRITT.tmp) -eq 24 ]] || fail "no whole FORTSCHRITT.tmp beside it"
kill -KILL "$pid"
{ wait "$pid"; } 2>/dev/null || true
pid=
cmp FORTSCHRITT old.bin || fail "killing the process changed the old progress file"

start
[[ -e FORTSCHRITT.tmp ]] && fail "FORTSCHRITT.tmp still there after the next start"
[[ $(lines_naming FORTSCHRITT.tmp) -eq 1 ]] || fail "not one line on stderr naming FORTSCHRITT.tmp: $(cat "$work/stderr")"
stop
read -r -a v <<<"$(ints FORTSCHRITT)"
read -r -a old <<<"$(ints old.bin)"
[[ "${v[*]:1}" == "${old[*]:1}" ]] || fail "the game did not go on from the old file: ${v[*]} after ${old[*]}"
((v[0] >= old[0])) || fail "elapsed hint time ${v[0]} went back from ${old[0]}"
[[ -e FORTSCHRITT.tmp ]] && fail "temporary file left behind at exit"
echo "knobelon saves e2e: all checks passed"
