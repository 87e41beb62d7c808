#!/usr/bin/env python3
"""The memory of the host's undo history: a module of 50 MB open in the host's code window, as
a user has it, four insertions into it as Finish makes them (a declaration and a procedure
each), then each undone with Edit > Undo Insertion (`bench_host undo-history`). For each step
it reports the host's resident memory and the heap in use (what the allocator has lent out,
whatever it keeps of what was freed), and the bytes that the history holds.

The history keeps each insertion's edits and a hash of the module after it, never copies of
the module, so the goals are: at most 1 KiB of history per insertion, and the heap in use
after the last insertion within a tenth of the module's size of the heap with the module open.
A missed goal, or a run that fails, is exit status 1. Each case runs in fresh processes,
--runs times (3 by default); the median counts.

    bench/undo_memory.py build-rel [--mb 50] [--insertions 4] [--runs 3]
"""
import os
import statistics
import subprocess
import sys


def once(bench_host, megabytes, insertions, env):
    out = subprocess.run([bench_host, "undo-history", str(megabytes), str(insertions)], env=env,
                         check=True, capture_output=True, text=True, timeout=600).stdout
    line = out.strip().splitlines()[-1]
    return {key: float(value) for key, value in
            (item.split("=", 1) for item in line.split() if "=" in item)}


def option(args, name, default):
    if name in args:
        i = args.index(name)
        value = args[i + 1]
        del args[i:i + 2]
        return int(value)
    return default


def main(argv):
    args = argv[1:]
    megabytes = option(args, "--mb", 50)
    insertions = option(args, "--insertions", 4)
    runs = option(args, "--runs", 3)
    if len(args) != 1:
        print(__doc__)
        return 2
    bench_host = os.path.join(args[0], "bench", "bench_host")
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    measured = [once(bench_host, megabytes, insertions, env) for _ in range(runs)]
    f = {key: statistics.median(run[key] for run in measured) for key in measured[0]}

    print(f"module of {f['file_mb']:.1f} MB, {insertions} insertions, median of {runs} runs")
    print(f"{'step':<22}{'resident MB':>12}{'heap in use MB':>16}")
    print(f"{'host started':<22}{f['started_mb']:>12.1f}{'':>16}")
    print(f"{'code window open':<22}{f['opened_mb']:>12.1f}{f['opened_heap_mb']:>16.1f}")
    for n in range(1, insertions + 1):
        print(f"{f'after insertion {n}':<22}{f[f'inserted{n}_mb']:>12.1f}"
              f"{f[f'inserted{n}_heap_mb']:>16.1f}")
    print(f"{'all undone':<22}{f['undone_mb']:>12.1f}{f['undone_heap_mb']:>16.1f}")
    print(f"peak resident {f['peak_mb']:.1f} MB; undo {f['undo_ms']:.0f} ms each")

    history = f["history_bytes"]
    heap_growth = f[f"inserted{insertions}_heap_mb"] - f["opened_heap_mb"]
    ok_history = history <= 1024 * insertions
    ok_heap = heap_growth <= f["file_mb"] / 10
    print(f"history: {history:.0f} bytes for {insertions} insertions  "
          f"{'ok' if ok_history else 'MISSED'}")
    print(f"heap in use after the insertions: {heap_growth * 1000:+.0f} KB "
          f"({heap_growth / f['file_mb']:.4f}x the module)  {'ok' if ok_heap else 'MISSED'}")
    return 0 if ok_history and ok_heap else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
