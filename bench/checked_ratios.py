#!/usr/bin/python3
"""Reads bench_checked_pairs' JSON output (--benchmark_format=json or --benchmark_out) and prints
the Checked / Unchecked time ratio of every pair, worst first, with the count above a limit.
With --benchmark_repetitions, each side's fastest repetition counts (aggregates are ignored).
Usage: bench_checked_pairs --benchmark_format=json | bench/checked_ratios.py [limit]"""
import json
import sys

limit = float(sys.argv[1]) if len(sys.argv) > 1 else 2.0
runs = json.load(sys.stdin)["benchmarks"]
times = {}
for run in runs:
    if run.get("run_type", "iteration") != "iteration":
        continue
    pair, mode = run["name"].split("/")[:2]
    side = times.setdefault(pair, {})
    side[mode] = min(side.get(mode, run["real_time"]), run["real_time"])
ratios = sorted(((t["Checked"] / t["Unchecked"], pair, t) for pair, t in times.items()
                 if "Checked" in t and "Unchecked" in t), reverse=True)
print(f"{len(ratios)} pairs, {sum(r > limit for r, _, _ in ratios)} above {limit}x")
for ratio, pair, t in ratios:
    print(f"{pair}: {ratio:.2f}x (Checked {t['Checked']:.0f} ns, Unchecked {t['Unchecked']:.0f} ns)")
