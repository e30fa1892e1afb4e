# Shared steps of the fault tables: damaging one file, checking that stderr
# names it, and running a table of rows each in a subshell of its own.

# The same bytes every run, so a failing row can be repeated: a small linear
# congruential generator, written as raw bytes.
garbage_bytes() {
  local n=$1 x=12345 i out=""
  for ((i = 0; i < n; i++)); do
    x=$(((x * 1103515245 + 12345) & 0x7fffffff))
    out+=$(printf '\\x%02x' $(((x >> 16) & 255)))
  done
  printf "$out"
}

# remove | truncate (to half its length) | garbage (4 KiB in its place)
damage() {
  local action=$1 file=$2
  [[ -f "$file" ]] || fail "no $file to damage"
  case "$action" in
  remove) rm -f "$file" ;;
  truncate)
    local size; size=$(stat -c %s "$file")
    truncate -s $((size / 2)) "$file" ;;
  garbage) garbage_bytes 4096 >"$file" ;;
  *) fail "unknown action $action" ;;
  esac
}

# stderr holds exactly one line, and it names the file in the platform's one
# form, "PROGRAM: FILE: reason in words" (no bare error numbers).
expect_one_line() {
  local err=$1 name=$2 prog lines line
  prog=$(basename "$program")
  lines=$(wc -l <"$err")
  line=$(head -1 "$err")
  [[ $lines -eq 1 && $line == "$prog: "*"$name: "?* && $line != *"error "[0-9]* ]] ||
    fail "expected one line on stderr, \"$prog: ...$name: reason\", got $lines line(s): $(sed 's/^/  | /' "$err")"
}

# run_table FUNCTION ROW...: each row "action|file"; every row runs, and the
# table fails when any row did.
run_table() {
  local fn=$1 row action file status failed=0 log
  shift
  log=$(mktemp)
  for row in "$@"; do
    IFS="|" read -r action file <<<"$row"
    set +e
    (set -e; "$fn" "$action" "$file") >"$log" 2>&1
    status=$?
    set -e
    if [[ $status -eq 0 ]]; then echo "ok    $action $file"
    else echo "FAIL  $action $file"; sed 's/^/      /' "$log"; failed=1
    fi
  done
  rm -f "$log"
  return $failed
}
