#!/usr/bin/env python3
"""Prints the benchmark figures of one run as ratios to the floors measured in the same run.

Reads Google Benchmark's JSON (medians of the repetitions, wall-clock time) and the two peak-memory
figures, and prints one table with the goal beside each ratio.
"""
import json
import re
import sys

SIZES = ["800x600", "1920x1080", "3840x2160"]
GOAL_SIZE = "1920x1080"


def medians(path):
    with open(path) as f:
        data = json.load(f)
    runs, errors = {}, {}
    for b in data["benchmarks"]:
        # A benchmark with a fixed count of iterations and its own timing carries both in its name.
        name = re.sub(r"/iterations:\d+|/manual_time", "", b.get("run_name", b["name"]))
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            runs[name] = b
        elif b.get("run_type") != "aggregate" and name not in runs:
            runs[name] = b  # a single run without repetitions
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    t = {n: b["real_time"] * scale[b["time_unit"]] for n, b in runs.items()}
    # The start-up benchmark runs the minimal Qt program in turn with the program itself and reports
    # its time as a counter.
    if "startup" in runs and "minimal_ms" in runs["startup"]:
        t["startup_minimal"] = runs["startup"]["minimal_ms"]
    return t, errors


def main():
    results, memory = sys.argv[1], sys.argv[2:]
    t, errors = medians(results)
    rows = []  # (what, measured ms, baseline name, baseline ms, ratio, goal, met)

    def ratio(name, base, goal=None):
        if name not in t or base not in t:
            rows.append((name, None, base, None, None, goal, errors.get(name) or errors.get(base) or "missing"))
            return
        r = t[name] / t[base]
        met = "" if goal is None else ("met" if r <= goal else "MISSED")
        rows.append((name, t[name], base, t[base], r, goal, met))

    for s in SIZES:
        ratio(f"page/{s}", f"floor/{s}", 10.0 if s == GOAL_SIZE else None)
    for s in SIZES:
        ratio(f"replay_full/{s}", f"strokes_floor/{s}", 1.5 if s == GOAL_SIZE else None)
    for s in SIZES:
        ratio(f"replay_pen/{s}", f"floor/{s}", 10.0 if s == GOAL_SIZE else None)
    for s in SIZES:
        ratio(f"month_change/{s}", f"strokes_floor/{s}", 2.5 if s == GOAL_SIZE else None)
    for s in SIZES:
        ratio(f"month_change_pen/{s}", f"month_change_empty/{s}", 1.5)
    for s in SIZES:
        ratio(f"pen_move/{s}", "pen_move/800x600", 1.3 if s == "3840x2160" else None)
    ratio("load_save", "raw_io", 3.0)
    ratio("search_folder", "search_read_floor", 2.0)
    ratio("save_keeping_version", "save_without_version", 1.3)
    for n in ("300", "1000"):
        ratio(f"history_open/{n}", "history_open/20", 1.5)
    for n in ("20", "300", "1000"):
        ratio(f"history_pages/{n}", f"history_open/{n}")
    ratio("startup", "startup_minimal", 1.2)
    ratio("year_view/1920x1080", "month_change_pen/1920x1080", 3.0)
    ratio("planner_linked", "planner_plain", 1.2)
    ratio("month_change_calendar/1920x1080", "month_change_no_calendar/1920x1080", 1.2)
    ratio("calendar_named", "calendar_read", 0.05)

    print(f"{'benchmark':<24}{'median ms':>11}  {'against':<24}{'median ms':>11}{'ratio':>8}  goal")
    for name, ms, base, base_ms, r, goal, met in rows:
        if ms is None:
            print(f"{name:<24}{'-':>11}  {base:<24}{'-':>11}{'-':>8}  {met}")
            continue
        g = f"<= {goal:g}x  {met}" if goal is not None else ""
        print(f"{name:<24}{ms:>11.4g}  {base:<24}{base_ms:>11.4g}{r:>8.2f}  {g}")

    if len(memory) == 2:
        try:
            window = [int(v) for v in open(memory[0]).read().split()]
            empty = [int(v) for v in open(memory[1]).read().split()]
        except (OSError, ValueError):
            print("peak memory: not measured")
            return
        allowance_kb = 4 * 1920 * 1080 * 4 // 1024
        limit = empty[0] + allowance_kb
        verdict = "met" if window[0] <= limit else "MISSED"
        mib = lambda kb: f"{kb / 1024:.1f} MiB"
        print(f"\npeak memory (VmHWM), running 1920x1080 window: {mib(window[0])}; goal: empty window "
              f"{mib(empty[0])} + 4 page images {mib(allowance_kb)} = {mib(limit)}  {verdict}")
        print(f"  resident at the end: private {mib(window[1])} + file-backed {mib(window[2])} "
              f"(empty window: private {mib(empty[1])} + file-backed {mib(empty[2])})")

if __name__ == "__main__":
    main()
