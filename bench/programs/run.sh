#!/usr/bin/env bash
# Measures both programs from outside in one run, beside an empty SDL2/OpenGL
# window: frame pacing, CPU per frame, start-up times, and knobelon's level 1
# with 12 000 splatters. Runs itself under a private Xvfb with Mesa's software
# renderer and the silent audio driver; prints medians and ratios.
# Usage: bench/programs/run.sh [RUNS [SECONDS]]   (BUILD=build dir, default build-bench)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD:-$root/build-bench}
runs=${1:-3}
window=${2:-4}

if [ -z "${BENCH_UNDER_XVFB:-}" ]; then
    exec env BENCH_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null

bin=$build/bench/programs
probe=$bin/libframe_probe.so
for f in "$probe" "$bin/bench_launch" "$bin/bench_empty_window" "$build/dist/knobelon/knobelon" \
    "$build/dist/fangolino/fangolino"; do
    [ -e "$f" ] || { echo "run.sh: $f is missing; build the targets first" >&2; exit 1; }
done

work=$(mktemp -d /tmp/bench-run.XXXXXX)
out=$work/probe
mkdir -p "$out"
# Copies, so progress files and the like stay out of the build.
cp -r "$build/dist/knobelon" "$work/knobelon"
cp -r "$build/dist/fangolino" "$work/fangolino"
[ -x "$bin/bench_fangolino_level" ] && cp "$bin/bench_fangolino_level" "$work/fangolino/"
[ -x "$bin/bench_knobelon_splatters" ] && cp "$bin/bench_knobelon_splatters" "$work/knobelon/"
echo "run.sh: $runs runs, $window s windows, files in $work"

# measure NAME SECONDS_BEFORE_TERM [after-start hook] -- PROGRAM ARGS...
measure() {
    local name=$1 secs=$2 hook=$3
    shift 4
    local file=$out/$name.$run.probe
    # The machine is shared: its load beside every measurement.
    echo "$name $run $(cut -d' ' -f1 /proc/loadavg)" >>"$out/load.txt"
    FRAME_PROBE_OUT=$file LD_PRELOAD=$probe "$bin/bench_launch" "$@" >"$work/$name.$run.log" 2>&1 &
    local pid=$!
    [ -n "$hook" ] && $hook "$pid"
    sleep "$secs"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    local rc=$?
    [ "$rc" -eq 0 ] || echo "run.sh: $name run $run ended with status $rc (see $work/$name.$run.log)" >&2
    [ -s "$file" ] || echo "run.sh: $name run $run wrote no probe file" >&2
}

# Six int32 little-endian: hint clock, hints shown, hint timer running, hints used, level, game state.
progress() {
    python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<6i", 0, 0, 1, 0, int(sys.argv[1]), int(sys.argv[2])))' \
        "$1" "$2" >"$work/knobelon/FORTSCHRITT"
}

click_start() {
    local wid
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Fangolino$' | head -1)
    [ -n "$wid" ] || { echo "run.sh: no fangolino window" >&2; return; }
    # The start wait begins once the letter textures are made; a click before it is lost.
    sleep 2
    xdotool mousemove --window "$wid" 500 350 click 1
}

warm=1.5
for run in $(seq 1 "$runs"); do
    echo "run.sh: round $run"
    measure empty_720x340 "$(echo "$warm + $window" | bc)" "" -- "$bin/bench_empty_window" 720 340
    measure empty_1000x700 "$(echo "$warm + $window" | bc)" "" -- "$bin/bench_empty_window" 1000 700
    rm -f "$work/knobelon/FORTSCHRITT"
    measure knobelon_intro "$(echo "$warm + $window" | bc)" "" -- "$work/knobelon/knobelon"
    # The same start without Mesa's shader cache, to see what the warm cache saves.
    rm -f "$work/knobelon/FORTSCHRITT"
    measure knobelon_intro_nocache "$(echo "$warm + $window" | bc)" "" -- \
        /usr/bin/env MESA_SHADER_CACHE_DISABLE=true "$work/knobelon/knobelon"
    for level in 1 2 3 4 5 6 7 8; do
        progress "$level" 1
        measure "knobelon_level$level" "$(echo "$warm + $window" | bc)" "" -- "$work/knobelon/knobelon"
    done
    progress 9 2
    measure knobelon_end "$(echo "$warm + $window" | bc)" "" -- "$work/knobelon/knobelon"
    measure fangolino_start "$(echo "$warm + $window" | bc)" "" -- "$work/fangolino/fangolino"
    measure fangolino_level4 "$(echo "1 + $warm + $window" | bc)" click_start -- "$work/fangolino/fangolino"
    if [ -x "$work/fangolino/bench_fangolino_level" ]; then
        measure fangolino_level26 "$(echo "$warm + $window" | bc)" "" -- "$work/fangolino/bench_fangolino_level" 26
    fi
done

echo
python3 "$here/analyze.py" "$out" "$window"

if [ -x "$work/knobelon/bench_knobelon_splatters" ]; then
    echo
    echo "knobelon level 1, one frame (drawing and present) with 0 and 12 000 splatters:"
    rm -f "$work/knobelon/FORTSCHRITT"
    "$work/knobelon/bench_knobelon_splatters" --benchmark_repetitions="$runs" \
        --benchmark_report_aggregates_only=true 2>&1 | grep -v '^\*\*\*'
fi
