#!/usr/bin/env bash
# knobelon's levels in a real window, played by clicks as a player does:
#  - level 3: the tiles swapped into the answer, OK, the read-me written byte
#    for byte and the label showing level 4;
#  - level 6: each wheel's random start letter read from the screen, the wheels
#    turned to "tochter", the message box shown and closed, the level kept.
set -euo pipefail

program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../common.sh" "$@"
source "$here/../knobelon/lib.sh"

LABEL=80x15+0+325

# ---------------------------------------------------------------- level 3
# The label as it reads on level 4, from a run that starts there.
progress_at 4
start
park; shot label4.png
label4=$(area label4.png $LABEL)
stop

progress_at 3
rm -f ReadMe.txt
start
park; shot l3.png
[[ "$(area l3.png $LABEL)" != "$label4" ]] || fail "level 3 already shows level 4's label"

arrange_level3
[[ -e ReadMe.txt ]] && fail "read-me written before OK"
click 360 272
sleep 0.3
park; shot l4.png
[[ -f ReadMe.txt ]] || fail "no ReadMe.txt after OK with the answer"
[[ "$(area l4.png $LABEL)" == "$label4" ]] || fail "the label does not show level 4 after OK"

# The read-me: Latin-1, CR LF after every line, 42 lines, no BOM.
{
  printf 'Knobelon Volume 2 - R\xe4tsel, Bilder und Programm: das Knobelon-Team\r\n\r\n'
  printf 'Knobelon Volume 2 ist ein R\xe4tselspiel.\r\n'
  printf 'Alle ben\xf6tigten Hinweise finden sich stets auf dem Schirm.\r\n'
  printf 'Gespielt wird mit der Maus.\r\n\r\n'
  printf "L\\xf6sche die Datei 'FORTSCHRITT', wenn du von vorn beginnen m\\xf6chtest.\\r\\n\\r\\n"
  printf 'Ich W\xfcnsche viel Spa\xdf & Erfolg.\r\n'
  for _ in $(seq 10 41); do printf '\r\n'; done
  printf 'G\xf6nn dir ein Glas Merlot.\r\n'
} >expected.txt
cmp ReadMe.txt expected.txt || fail "ReadMe.txt differs from the expected bytes: $(od -c ReadMe.txt | head -5)"
stop

# ---------------------------------------------------------------- level 6
CENTRES=(170 234 298 362 426 490 554)
# The letter between a wheel's arrows, clear of both.
wheel_area() { echo "44x33+$(($1 - 22))+256"; }
# A glyph cut to its ink and scaled to 16 x 16, as 256 grey values on one line.
fingerprint() { convert "$1" -crop "$2" +repage -colorspace gray -trim +repage -resize '16x16!' -depth 8 gray:- | od -An -tu1 -v | xargs; }
# The exact ink of a glyph, for recognising the game's own drawing again.
ink() { convert "$1" -crop "$2" +repage -colorspace gray -trim +repage -depth 8 gray:- | md5sum | cut -d' ' -f1; }

font=$(fc-match -f '%{file}' Arial)
LETTERS=ABCDEFGHIJKLMNOPQRSTUVWXY
: >refs.txt
for ((k = 0; k < 25; k++)); do
  convert -size 80x80 xc:white -font "$font" -pointsize 32 -fill black -gravity center \
    -annotate 0 "${LETTERS:k:1}" ref.png
  fingerprint ref.png 80x80+0+0 >>refs.txt
done

progress_at 6
start
park

# Wheel 0 turned once round: 25 pictures of letters s, s+1, ... in the game's font.
: >cycle.txt
inks=()
for ((k = 0; k < 25; k++)); do
  shot w.png
  fingerprint w.png "$(wheel_area 170)" >>cycle.txt
  inks+=("$(ink w.png "$(wheel_area 170)")")
  click 170 237; park
done
# The start letter s: the shift that fits the whole cycle to the reference glyphs best.
s=$(awk 'NR == FNR { ref[FNR - 1] = $0; next } { cyc[FNR - 1] = $0 }
  END {
    best = -1
    for (s = 0; s < 25; s++) {
      d = 0
      for (k = 0; k < 25; k++) {
        n = split(cyc[k], a, " "); split(ref[(s + k) % 25], b, " ")
        for (i = 1; i <= n; i++) { x = a[i] - b[i]; d += x < 0 ? -x : x }
      }
      if (best < 0 || d < best) { best = d; bs = s }
    }
    print bs
  }' refs.txt cycle.txt)
declare -A letter_of
for ((k = 0; k < 25; k++)); do
  [[ -z "${letter_of[${inks[k]}]:-}" ]] || fail "two letters look the same on the wheel"
  letter_of[${inks[k]}]=${LETTERS:(s + k) % 25:1}
done

# Read all seven wheels as a player does.
read_wheels() {
  shot r.png
  local word="" i id
  for i in "${!CENTRES[@]}"; do
    id=$(ink r.png "$(wheel_area "${CENTRES[i]}")")
    [[ -n "${letter_of[$id]:-}" ]] || fail "wheel $i shows no letter A to Y"
    word+=${letter_of[$id]}
  done
  echo "$word"
}
start_word=$(read_wheels)
[[ "${start_word:0:1}" == "${LETTERS:s:1}" ]] || fail "wheel 0 did not come back to its start letter"
echo "start letters: $start_word"

# Turn each wheel the shorter way to "TOCHTER".
target=TOCHTER
for i in "${!CENTRES[@]}"; do
  from=$(expr index "$LETTERS" "${start_word:i:1}") to=$(expr index "$LETTERS" "${target:i:1}")
  up=$(((to - from + 25) % 25))
  if ((up <= 12)); then
    for ((n = 0; n < up; n++)); do click "${CENTRES[i]}" 237; done
  else
    for ((n = 0; n < 25 - up; n++)); do click "${CENTRES[i]}" 305; done
  fi
done
park
[[ "$(read_wheels)" == "$target" ]] || fail "the wheels show $(read_wheels), not $target"
label6=$(area r.png $LABEL)

# OK: the near miss is answered with a message box; closing it keeps level 6.
click 612 272
close_box "OK on TOCHTER"
park
[[ "$(read_wheels)" == "$target" ]] || fail "closing the box changed the wheels"
[[ "$(area r.png $LABEL)" == "$label6" ]] || fail "the near miss left level 6"
stop
tail=$(od -An -tx1 -j16 FORTSCHRITT | xargs)
[[ "$tail" == "06 00 00 00 01 00 00 00" ]] || fail "level 6 stored as $tail after the near miss"
echo "knobelon levels e2e: all checks passed"
