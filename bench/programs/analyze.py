#!/usr/bin/env python3
"""Reads the frame probe's files of one bench run and prints the figures
(times in ms, CPU in % of one core):
medians over the repeated runs and their ratios to the empty window."""
import glob
import os
import statistics
import sys

NOMINAL = 1e9 / 60


def read(path):
    d = {"frames": [], "oversleeps": [], "wakes": []}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0].lstrip("-").isdigit():
                # wall after the swap, CPU then, wall when the swap was asked for
                d["frames"].append(tuple(int(p) for p in parts))
            elif parts[0] == "o":
                d["oversleeps"].append(int(parts[1]))
            elif parts[0] == "w":
                d["wakes"].append((int(parts[1]), int(parts[2])))
            elif parts[0] in ("frames", "oversleeps", "wakes"):
                pass
            else:
                d[parts[0]] = [int(p) for p in parts[1:]]
    return d


def percentile(values, p):
    s = sorted(values)
    if not s:
        return float("nan")
    k = (len(s) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def figures(d, window_s):
    """Frame figures over the last window_s seconds of presented frames."""
    out = {}
    launch = d["launch"][0] or d["kernel_start"][0]
    frames = d["frames"]
    if frames:
        out["first_frame_ms"] = (frames[0][0] - launch) / 1e6
    if d.get("first_sleep_after_frame", [0])[0]:
        out["wait_start_ms"] = (d["first_sleep_after_frame"][0] - launch) / 1e6
        # The start wait: from its first sleep to the last sleep before the end.
        a, b = d["first_sleep_after_frame"], d["last_sleep"]
        if b[0] > a[0]:
            out["wait_cpu_pct"] = 100.0 * (b[1] - a[1]) / (b[0] - a[0])
    if len(frames) > 10:
        last = frames[-1][0]
        win = [f for f in frames if f[0] >= last - window_s * 1e9]
        if len(win) > 10:
            n = len(win) - 1
            wall = win[-1][0] - win[0][0]
            out["frames"] = len(win)
            out["period_ms"] = wall / n / 1e6
            out["period_err_pct"] = 100.0 * (wall / n - NOMINAL) / NOMINAL
            late = [(win[i + 1][0] - win[i][0]) - NOMINAL for i in range(n)]
            out["p99_late_ms"] = percentile(late, 99) / 1e6
            out["max_late_ms"] = max(late) / 1e6
            # Lateness against the 60 Hz schedule, measured from the median frame's
            # place on it, so one late frame counts once and not again as an early one.
            phase = [win[i][0] - i * NOMINAL for i in range(len(win))]
            mid = statistics.median(phase)
            out["p99_sched_ms"] = percentile([p - mid for p in phase], 99) / 1e6
            if len(win[0]) > 2:
                out["p99_swap_ms"] = percentile([f[0] - f[2] for f in win], 99) / 1e6
                # The same for the moment the program asked for the present: the
                # part of the lateness that is the program's own, without the X server's.
                asked = [win[i][2] - i * NOMINAL for i in range(len(win))]
                amid = statistics.median(asked)
                out["p99_ask_ms"] = percentile([a - amid for a in asked], 99) / 1e6
            out["cpu_pct"] = 100.0 * (win[-1][1] - win[0][1]) / wall
    # The loop, from the main thread's timed sleeps: a program may leave out frames
    # equal to the screen and present seldom, but its loop wakes once a tick. Wakes
    # within 4 ms of each other are one pass. (fangolino sleeps twice a pass, in its
    # flip and on its timer, at unrelated times: its pace is that of its presents.)
    wakes = d["wakes"]
    if len(wakes) > 10:
        last = wakes[-1][0]
        win = [w for w in wakes if w[0] >= last - window_s * 1e9]
        passes = [win[0]] if win else []
        for w in win[1:]:
            if w[0] - passes[-1][0] > 4e6:
                passes.append(w)
        if len(passes) > 10:
            n = len(passes) - 1
            wall = passes[-1][0] - passes[0][0]
            out["loop_period_ms"] = wall / n / 1e6
            out["loop_err_pct"] = 100.0 * (wall / n - NOMINAL) / NOMINAL
            out["cpu_pct"] = 100.0 * (passes[-1][1] - passes[0][1]) / wall
            shown = [f for f in frames if passes[0][0] <= f[0] <= passes[-1][0]]
            out["shown_per_s"] = len(shown) / (wall / 1e9)
    # The pace: of the presents where nearly every pass presents, else of the loop.
    if out.get("shown_per_s", 0) >= 50 and "period_ms" in out:
        out["pace_ms"], out["pace_err_pct"] = out["period_ms"], out["period_err_pct"]
    elif "loop_period_ms" in out:
        out["pace_ms"], out["pace_err_pct"] = out["loop_period_ms"], out["loop_err_pct"]
    if d["oversleeps"]:
        out["p99_oversleep_ms"] = percentile(d["oversleeps"], 99) / 1e6
    return out


def main():
    folder = sys.argv[1]
    window_s = float(sys.argv[2]) if len(sys.argv) > 2 else 4.0
    runs = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.probe"))):
        name = os.path.basename(path).rsplit(".", 2)[0]
        runs.setdefault(name, []).append(figures(read(path), window_s))
    load = {}
    load_path = os.path.join(folder, "load.txt")
    if os.path.exists(load_path):
        with open(load_path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    load.setdefault(parts[0], []).append(float(parts[2]))
    med = {}
    keys = ["first_frame_ms", "wait_start_ms", "wait_cpu_pct", "period_ms", "period_err_pct",
            "p99_late_ms", "p99_sched_ms", "p99_ask_ms", "max_late_ms", "p99_swap_ms", "p99_oversleep_ms",
            "loop_period_ms", "loop_err_pct", "shown_per_s", "pace_ms", "pace_err_pct", "cpu_pct", "frames"]
    print("%-22s %4s %5s " % ("program", "runs", "load") +
          " ".join("%9s" % k.replace("_ms", "").replace("_pct", "%")[:9] for k in keys))
    for name, rs in runs.items():
        med[name] = {}
        row = []
        for k in keys:
            vals = [r[k] for r in rs if k in r]
            m = statistics.median(vals) if vals else None
            med[name][k] = m
            row.append("%9s" % ("-" if m is None else "%.3f" % m))
        ld = load.get(name)
        print("%-22s %4d %5s " % (name, len(rs), "%.1f" % statistics.median(ld) if ld else "-") + " ".join(row))

    def base_of(name):
        return "empty_1000x700" if name.startswith("fangolino") else "empty_720x340"

    print()
    print("ratios to the empty window of the same size (medians)")
    print("%-22s %5s %14s %14s %14s" % ("program", "load", "cpu", "first_frame", "wait_start"))
    for name in med:
        if name.startswith("empty"):
            continue
        b = med.get(base_of(name), {})

        def ratio(k, bk):
            v, bv = med[name].get(k), b.get(bk)
            return "%14.2f" % (v / bv) if v is not None and bv else "%14s" % "-"

        ld = load.get(name)
        print("%-22s %5s %s %s %s" % (name, "%.1f" % statistics.median(ld) if ld else "-", ratio("cpu_pct", "cpu_pct"), ratio("first_frame_ms", "first_frame_ms"),
                                  ratio("wait_start_ms", "first_frame_ms")))


if __name__ == "__main__":
    main()
