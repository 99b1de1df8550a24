#!/usr/bin/env python3
"""Prints the paper comparisons of one run of bench/paper/run: medians, ratios, peak memory and
file sizes, each beside its goal."""
import json
import os
import sys


def medians(path):
    with open(path) as f:
        return {r["command"]: r["median"] for r in json.load(f)["results"]}


def size(path):
    return os.path.getsize(path)


def kib(n):
    return f"{n / 1024:.0f} KiB" if n < 1024 * 1024 else f"{n / 1024 / 1024:.2f} MiB"


def main(out):
    rows = []
    p = medians(os.path.join(out, "print.json"))
    mem = {r: int(open(os.path.join(out, f"print_{r}.kb")).read().split()[-1]) for r in ("picture", "paper")}
    speed = p["picture"] / p["paper"]
    lighter = mem["picture"] / mem["paper"]
    rows.append(("1200 dpi month: whole process", f"{p['paper']:.3f} s", f"picture {p['picture']:.2f} s",
                 f"{speed:.1f}x faster", "", None))
    inproc = {r: json.load(open(os.path.join(out, f"print_inproc_{r}.json"))) for r in ("picture", "paper")}
    for kind, label in (("wall", "time"), ("cpu", "CPU time")):
        faster = inproc["picture"][kind] / inproc["paper"][kind]
        rows.append((f"1200 dpi print in-process: {label}", f"{inproc['paper'][kind]:.3f} s",
                     f"picture {inproc['picture'][kind]:.2f} s", f"{faster:.1f}x faster", "≥ 50x", faster >= 50))
    rows.append(("1200 dpi month: peak memory", f"{mem['paper'] / 1024:.1f} MiB",
                 f"picture {mem['picture'] / 1024:.1f} MiB", f"{lighter:.1f}x less", "≥ 10x", lighter >= 10))
    rows.append(("1200 dpi month: file", kib(size(os.path.join(out, "print_paper.pdf"))),
                 f"picture {kib(size(os.path.join(out, 'print_picture.pdf')))}", "", "", None))

    y = medians(os.path.join(out, "pen.json"))
    ratio = y["export"] / y["xournalpp"]
    ours, theirs = size(os.path.join(out, "pen.pdf")), size(os.path.join(out, "xournalpp.pdf"))
    rows.append(("pen year: time", f"{y['export']:.3f} s", f"xournalpp {y['xournalpp']:.3f} s",
                 f"{ratio:.2f} of it", "≤ 0.5", ratio <= 0.5))
    rows.append(("pen year: file", kib(ours), f"xournalpp {kib(theirs)}", f"{ours / theirs:.2f} of it", "< 1",
                 ours < theirs))

    e = medians(os.path.join(out, "empty.json"))
    ratio = e["export"] / e["pcal"]
    ours = size(os.path.join(out, "empty.pdf"))
    rows.append(("empty year: time", f"{e['export']:.3f} s", f"pcal|ps2pdf {e['pcal']:.3f} s", f"{ratio:.2f} of it",
                 "≤ 1", ratio <= 1))
    rows.append(("empty year: file", kib(ours), f"pcal|ps2pdf {kib(size(os.path.join(out, 'pcal.pdf')))}", "",
                 "< 200 KiB", ours < 200 * 1024))

    print(f"{'':30} {'ours':>12}  {'against':>26}  {'ratio':>14}  goal")
    for name, ours, against, ratio, goal, met in rows:
        verdict = "" if met is None else ("met" if met else "MISSED")
        print(f"{name:30} {ours:>12}  {against:>26}  {ratio:>14}  {goal} {verdict}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build-bench/paper")
