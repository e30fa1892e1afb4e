# The start every window-test script shares. Source it first, with the
# script's arguments:  source "$(dirname "$(readlink -f "$0")")/../common.sh" "$@"
# Without a display the script runs again under a private Xvfb.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
# No sound card on a test machine: OpenAL Soft's null output keeps the real path.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

# A work folder of the script's own, removed at exit with the program it started.
work=$(mktemp -d "/tmp/$(basename "$0" .sh).XXXXXX")
pid=
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
