#!/usr/bin/env python3
"""Prints the benchmarks of one Google Benchmark JSON file and the ratio of each
"<Case>.kasibo/<args>" to its "<Case>.ref/<args>".

A case run several times (--benchmark_repetitions) shows the median of its repetitions, its
time and each counter alike, and the ratio is that of the medians: one run disturbed by the
machine's other work moves neither. A case timed against its reference in the same turns gives
that ratio as its counter paired_ratio, and that is the ratio shown. The aggregates Google Benchmark adds (mean, median,
stddev, cv) are left out; a file of a single repetition works the same way."""
import json
import statistics
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def ms(b):
    return b["real_time"] * UNIT_MS[b.get("time_unit", "ns")]


def counters(b):
    return {k: v for k, v in b.items()
            if k.endswith(("_KiB", "_ns", "_ratio", "_per_s")) or k in ("pages", "records", "questions")}


data = json.load(open(sys.argv[1]))
runs = {}   # name -> its repetitions (interleaved runs come in random order; printed by name)
for b in data["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    runs.setdefault(b.get("run_name", b["name"]), []).append(b)

medians = {}
for name, reps in runs.items():
    if any(r.get("error_occurred") for r in reps):
        continue
    extra = {}
    for k in counters(reps[0]):
        values = [r[k] for r in reps if k in r]
        extra[k] = statistics.median(values)
    medians[name] = (statistics.median(ms(r) for r in reps), extra)

for name, reps in sorted(runs.items(), key=lambda r: r[0].replace(".ref", ".~")):
    if name not in medians:
        errors = sorted({r.get("error_message", "") for r in reps if r.get("error_occurred")})
        print(f"  {name:55s} FAILED: {'; '.join(errors)}")
        continue
    time, extra = medians[name]
    extras = "  ".join(f"{k}={v:.2f}" if k.endswith("_ratio") else f"{k}={v:.0f}" if isinstance(v, float)
                       else f"{k}={v}" for k, v in extra.items())
    line = f"  {name:55s} {time:10.3f} ms  {extras}"
    head, _, args = name.partition("/")
    if head.endswith(".kasibo"):
        ref = head[: -len(".kasibo")] + ".ref" + ("/" + args if args else "")
        if "paired_ratio" in extra:
            # Timed against its reference in the same turns: the medians' ratio also shows
            # how differently the two cases' own runs met the machine.
            medianu = f"; medians {time / medians[ref][0]:.2f}x" if ref in medians and medians[ref][0] > 0 else ""
            line += f"   ratio {extra['paired_ratio']:.2f}x (paired{medianu})"
        elif ref in medians and medians[ref][0] > 0:
            line += f"   ratio {time / medians[ref][0]:.2f}x"
    print(line)
