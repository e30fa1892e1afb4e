#!/usr/bin/env bash
# knobelon's files when they cannot be written or a write is cut off:
#  1. "ReadMe.txt" is a folder: level 3 is solved by clicks, the game goes on to
#     level 4, stderr says the read-me could not be written, exit status 0.
#  2. "FORTSCHRITT" is a folder: the intro is solved by clicks, stderr says the progress could
#     not be saved, the folder is left alone, exit status 0.
#  3. The process is stopped between writing its temporary file and renaming it
#     (a small rename wrapper preloaded in this test only), then killed: the old
#     file is unchanged; the next start removes the temporary file, goes on from
#     the old file and exits with 0.
#  4. A table of what lies on the name "FORTSCHRITT", played by an ordinary
#     user: afterwards the bytes and mode of the file, the link, and the lines
#     on stderr.
#   knobelon_saves.sh PROGRAM STOP_BEFORE_RENAME_LIBRARY
set -euo pipefail

program=$(readlink -f "$1")
stopper=$(readlink -f "$2")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/../knobelon/lib.sh"
source "$here/damage.sh"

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
no_temp_files || fail "temporary file left behind"
grep -F FORTSCHRITT "$work/stderr" | grep -q "could not be saved" ||
  fail "no line on stderr that the progress could not be saved: $(cat "$work/stderr")"
rmdir FORTSCHRITT

# ---------------------------------------------------------------- 3. cut-off write
progress_at 5
cp FORTSCHRITT old.bin
# A sanitizer build wants its runtime first among the preloaded libraries.
asan=$(ldd "$program" | awk '/libasan/ {print $3}')
runner=(env LD_PRELOAD="${asan:+$asan:}$stopper")
start
runner=()
kill -TERM "$pid"
state=
for _ in $(seq 100); do
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)
  [[ $state == T ]] && break
  sleep 0.1
done
[[ $state == T ]] || fail "the process did not stop before the rename (state ${state:-gone})"
cmp FORTSCHRITT old.bin || fail "the old progress file changed before the rename"
temps=(FORTSCHRITT.tmp.??????)
[[ ${#temps[@]} -eq 1 && -f ${temps[0]} && $(stat -c %s "${temps[0]}") -eq 24 ]] ||
  fail "no one whole temporary file beside it: ${temps[*]}"
kill -KILL "$pid"
{ wait "$pid"; } 2>/dev/null || true
pid=
cmp FORTSCHRITT old.bin || fail "killing the process changed the old progress file"

start
no_temp_files || fail "${temps[0]} still there after the next start"
[[ $(lines_naming "${temps[0]}") -eq 1 ]] || fail "not one line on stderr naming ${temps[0]}: $(cat "$work/stderr")"
stop
read -r -a v <<<"$(ints FORTSCHRITT)"
read -r -a old <<<"$(ints old.bin)"
[[ "${v[*]:1}" == "${old[*]:1}" ]] || fail "the game did not go on from the old file: ${v[*]} after ${old[*]}"
((v[0] >= old[0])) || fail "elapsed hint time ${v[0]} went back from ${old[0]}"
no_temp_files || fail "temporary file left behind at exit"
rm -f old.bin

# ---------------------------------------------------------------- 4. what lies on the name
# The program folder becomes the player's, "nobody"; the display's key is
# handed over so that user may open a window.
user=65534
mkdir -p home
if [[ -n "${XAUTHORITY:-}" && -r "$XAUTHORITY" ]]; then cp "$XAUTHORITY" home/.Xauthority; fi
# So are the leak checker's suppressions, which may lie where that user cannot
# read (a private clone): without them a sanitizer build aborts at exit.
lsan=${LSAN_OPTIONS:-}
if [[ $lsan =~ suppressions=([^:]+) ]]; then
  cp "${BASH_REMATCH[1]}" home/lsan.supp
  lsan=${lsan/"${BASH_REMATCH[1]}"/$work/home/lsan.supp}
fi
chown -R $user:$user "$work"
player=(setpriv --reuid=$user --regid=$user --clear-groups
  env HOME="$work/home" XAUTHORITY="$work/home/.Xauthority" LSAN_OPTIONS="$lsan")
created=$(printf '%o' $((0666 & ~8#$(umask))))

# Level 5 with 4 hints taken.
saved() { printf '\x30\x75\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x05\x00\x00\x00\x01\x00\x00\x00' >"$1"; }
# A file of the player's at a mode.
players() { saved "$1"; chown $user:$user "$1"; chmod "$2" "$1"; }

# row|who (player or root)|file checked after|kept or saved|its mode after|the lines on stderr, "|" between
KINDS=(
  "unreadable|player|FORTSCHRITT|kept|0|FORTSCHRITT: cannot be read (Permission denied); starting without saved progress|FORTSCHRITT: progress could not be saved (it could not be read at start and is kept as it is)"
  "read-only|player|FORTSCHRITT|kept|444|FORTSCHRITT: progress could not be saved (the file is read-only and is kept as it is)"
  "read-only|root|FORTSCHRITT|kept|444|FORTSCHRITT: progress could not be saved (the file is read-only and is kept as it is)"
  "link|player|saves/mine|saved|640|"
  "dangling link|player|saves/new|new|$created|"
  "FIFO|player|FORTSCHRITT|fifo|644|FORTSCHRITT: cannot be read (not a regular file (a FIFO, device or socket)); starting without saved progress|FORTSCHRITT: progress could not be saved (it could not be read at start and is kept as it is)"
  "folder on the old temporary name|player|FORTSCHRITT|saved|644|"
  "read-only folder|player|FORTSCHRITT|kept|644|FORTSCHRITT: progress could not be saved (Permission denied)"
)

kind_row() {
  local row=$1 who checked after mode lines
  IFS="|" read -r who checked after mode lines <<<"$2"
  trap 'if [[ -n "$pid" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi; chmod u+w "$work"' EXIT
  rm -rf FORTSCHRITT FORTSCHRITT.tmp* saves
  case $row in
  unreadable) players FORTSCHRITT 000 ;;
  read-only) players FORTSCHRITT 444 ;;
  link) mkdir saves; players saves/mine 640; ln -s saves/mine FORTSCHRITT ;;
  "dangling link") mkdir saves; ln -s saves/new FORTSCHRITT ;;
  FIFO) mkfifo -m 644 FORTSCHRITT ;;
  "folder on the old temporary name") players FORTSCHRITT 644; mkdir FORTSCHRITT.tmp ;;
  "read-only folder") players FORTSCHRITT 644 ;;
  esac
  chown -h -R $user:$user "$work"
  [[ $row == "read-only folder" ]] && chmod 555 "$work"
  [[ $who == player ]] && runner=("${player[@]}")
  start
  runner=()
  stop
  chmod u+w "$work"
  saved expected.bin
  case $after in
  kept) cmp "$checked" expected.bin || fail "$checked changed: $(ints "$checked")" ;;
  saved | new)
    read -r -a v <<<"$(ints "$checked")"
    local want="1 1 4 5 1"
    [[ $after == new ]] && want="0 1 0 0 0"
    [[ $(stat -c %s "$checked") -eq 24 && "${v[*]:1}" == "$want" ]] || fail "$checked holds ${v[*]}, not ... $want" ;;
  fifo) [[ -p FORTSCHRITT ]] || fail "the FIFO is gone" ;;
  esac
  [[ $(stat -c %a "$checked") == "$mode" ]] || fail "$checked has mode $(stat -c %a "$checked"), not $mode"
  if [[ $checked == saves/* ]]; then
    [[ $(readlink FORTSCHRITT) == "$checked" ]] || fail "the link is gone: $(ls -l FORTSCHRITT)"
  fi
  [[ $row != folder* ]] || [[ -d FORTSCHRITT.tmp && -z "$(ls -A FORTSCHRITT.tmp)" ]] || fail "FORTSCHRITT.tmp was changed"
  no_temp_files || [[ $row == folder* ]] || fail "temporary file left behind"
  [[ "$(cat "$work/stderr")" == "${lines//|/$'\n'}" ]] || fail "stderr: $(sed 's/^/  | /' "$work/stderr")"
  rm -f expected.bin
}

run_table kind_row "${KINDS[@]}"
echo "knobelon saves e2e: all checks passed"
