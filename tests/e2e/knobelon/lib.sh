# Shared steps of the knobelon window tests: a private copy of the program
# folder, the game's windows found by title, clicks, screenshots and pixels.
# Sourced by the test scripts after `program` is set and ../common.sh is sourced.

# The program folder runs wherever it is copied; the progress file lands beside it.
cp -r "$(dirname "$program")"/. "$work/"
cd "$work"
rm -f FORTSCHRITT

# Windows titled like the game, as "id WxH+X+Y".
windows() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Knobelon Volume 2": .* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\) .*/\1 \2/p'
}

# What the program is started through, e.g. another user's ids; nothing by default.
runner=()

start() {
  "${runner[@]}" ./"$(basename "$program")" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=
  for _ in $(seq 300); do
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

# The message box is drawn inside the game window: a caption bar in the box's
# blue over a white body holding the text, and an OK button framed in the focus blue.
BOX_CAPTION='#2B579A'
BOX_BUTTON='#0078D7'
# "w h x y" of the pixels of one colour in a picture; fails when there are none.
colour_box() {
  [[ "$(convert "$1" -format %c histogram:info:-)" == *" $2 "* ]] || return 1
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -trim -format '%w %h %X %Y' info:
}
# Waits for the box, up to fifteen seconds (a loaded machine starts slowly);
# its OK button's "w h x y" on stdout.
wait_box() {
  local i
  for i in $(seq 75); do
    shot "$work/box.png"
    if colour_box "$work/box.png" "$BOX_CAPTION" >/dev/null && colour_box "$work/box.png" "$BOX_BUTTON"; then return 0; fi
    sleep 0.2
  done
  fail "$1: no message box in the window"
}
no_box() {
  shot "$work/nobox.png"
  ! colour_box "$work/nobox.png" "$BOX_BUTTON" >/dev/null
}
# Waits for the box to go, up to ten seconds.
box_gone() {
  local i
  for i in $(seq 50); do
    no_box && return 0
    sleep 0.2
  done
  fail "$1"
}
# Waits for a message box of the game, checks it holds text and closes it with a click on its OK.
close_box() {
  local geom bw bh bx by fw fh fx fy ink
  geom=$(wait_box "$1") || exit 1
  read -r bw bh bx by <<<"$geom"
  # Dark text in the body: right of the sign, between the caption bar and the button.
  read -r fw fh fx fy <<<"$(colour_box "$work/box.png" "$BOX_CAPTION")"
  ink=$(convert "$work/box.png" -crop "$((fw - 60))x$((by - fy - 36))+$((fx + 56))+$((fy + 26))" +repage \
    -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h)]' info:)
  ((ink > 20)) || fail "$1: the message box shows no text"
  xdotool mousemove --window "$wid" $((bx + bw / 2)) $((by + bh / 2)) click 1
  box_gone "$1: the message box did not close on its OK button"
}

# No file of a save's lying beside the progress file.
no_temp_files() { ! compgen -G "FORTSCHRITT.tmp*" >/dev/null; }

# A progress file at a level: hint wait 0 ms elapsed, no hints, wait running, screen 1.
progress_at() {
  local level=$1
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00'"\\x0$level"'\x00\x00\x00\x01\x00\x00\x00' >FORTSCHRITT
  [[ $(stat -c %s FORTSCHRITT) -eq 24 ]] || fail "progress file for level $level not 24 bytes"
}

# Level 3's tiles swapped by clicks from the row the game sets up into the
# answer; OK (360, 272) is left to the caller.
arrange_level3() {
  local row="NEWEG MUNBLE ZATN" answer="WEGEN BLUMEN TANZ" i j a b
  for ((i = 0; i < 17; i++)); do
    [[ "${row:i:1}" == "${answer:i:1}" ]] && continue
    for ((j = i + 1; j < 17; j++)); do
      [[ "${row:j:1}" == "${answer:i:1}" ]] && break
    done
    click $((100 + 32 * i)) 170
    click $((100 + 32 * j)) 170
    a=${row:i:1} b=${row:j:1}
    row="${row:0:i}$b${row:i+1:j-i-1}$a${row:j+1}"
  done
  [[ "$row" == "$answer" ]] || fail "swaps gave \"$row\""
}

# 32-bit little-endian integers, as the progress file holds them.
le32() {
  local v
  for v in "$@"; do
    v=$(( v & 0xffffffff ))
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255)))"
  done
}
ints() { od -An -td4 -v "$1" | xargs; }
