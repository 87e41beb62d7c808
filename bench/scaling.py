#!/usr/bin/env python3
"""Runs a benchmark program and reports, for each benchmark family, the time per input byte
at its largest size against its smallest. A ratio above the limit (1.5 by default) means a
step grows faster than the input and is reported as a failure (exit status 1).

Each size runs several times (--repetitions, 5 by default) and the fastest run counts, so
that a busy machine does not pass for a slow program. Each family runs in a process of its
own: what an earlier family left in the heap must not speed up or slow down a later one.

    bench/scaling.py build-rel/bench/bench_text_helpers [--limit 1.5] [--repetitions N]
                     [benchmark args...]
"""
import json
import subprocess
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    program, rest = argv[1], argv[2:]
    limit = 1.5
    repetitions = 5
    for flag in ("--limit", "--repetitions"):
        if flag in rest:
            i = rest.index(flag)
            value = rest[i + 1]
            del rest[i:i + 2]
            if flag == "--limit":
                limit = float(value)
            else:
                repetitions = int(value)
    listed = subprocess.run([program, "--benchmark_list_tests", *rest],
                            check=True, capture_output=True, text=True).stdout.split()
    fastest = {}  # (family, size) -> nanoseconds per byte of the fastest run
    for family in sorted({name.rpartition("/")[0] for name in listed if "/" in name}):
        out = subprocess.run([program, "--benchmark_format=json",
                              f"--benchmark_repetitions={repetitions}", *rest,
                              f"--benchmark_filter=^{family}/"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") == "aggregate" or "bytes_per_second" not in b:
                continue
            name, _, size = b["run_name"].rpartition("/")
            key = (name, int(size))
            fastest[key] = min(fastest.get(key, float("inf")), 1e9 / b["bytes_per_second"])
    families = {}
    for (family, size), ns in fastest.items():
        families.setdefault(family, []).append((size, ns))
    failed = False
    for family, rows in sorted(families.items()):
        rows.sort()
        (small, t_small), (large, t_large) = rows[0], rows[-1]
        ratio = t_large / t_small
        verdict = "ok" if ratio <= limit else "TOO SLOW"
        failed |= ratio > limit
        print(f"{family:40} {small:>10} B: {t_small:8.3f} ns/B  {large:>10} B: "
              f"{t_large:8.3f} ns/B  ratio {ratio:5.2f}  {verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
