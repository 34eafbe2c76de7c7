#!/usr/bin/env python3
"""Prints the benchmarks of one Google Benchmark JSON file and the ratio of each
"<Case>.kasibo/<args>" to its "<Case>.ref/<args>"."""
import json
import sys

data = json.load(open(sys.argv[1]))
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    runs[b["name"]] = b

def ms(b):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * unit

for name, b in runs.items():
    extra = {k: v for k, v in b.items() if k.endswith(("_KiB", "_ns", "_ratio", "_per_s")) or k in ("pages", "records")}
    extras = "  ".join(f"{k}={v:.0f}" if isinstance(v, float) else f"{k}={v}" for k, v in extra.items())
    line = f"  {name:55s} {ms(b):10.3f} ms  {extras}"
    head, _, args = name.partition("/")
    if head.endswith(".kasibo"):
        ref = head[: -len(".kasibo")] + ".ref" + ("/" + args if args else "")
        if ref in runs and ms(runs[ref]) > 0:
            line += f"   ratio {ms(b) / ms(runs[ref]):.2f}x"
    print(line)
