#!/usr/bin/env python3
"""Runs a benchmark program and reports, for each benchmark family, the time per input byte
at its largest size against its smallest. A ratio above the limit (1.5 by default) means a
step grows faster than the input and is reported as a failure (exit status 1).

    bench/scaling.py build-rel/bench/bench_text_helpers [--limit 1.5] [benchmark args...]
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
    if "--limit" in rest:
        i = rest.index("--limit")
        limit = float(rest[i + 1])
        del rest[i:i + 2]
    out = subprocess.run([program, "--benchmark_format=json", *rest],
                         check=True, capture_output=True, text=True).stdout
    families = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" or "bytes_per_second" not in b:
            continue
        family, _, size = b["name"].rpartition("/")
        families.setdefault(family, []).append((int(size), 1e9 / b["bytes_per_second"]))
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
