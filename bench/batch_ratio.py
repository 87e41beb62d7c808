#!/usr/bin/env python3
"""Times `stubsmith-cli generate` of a batch against Python's `json.load` of the same file, each
as a whole process, run in turn: one run of each program makes a pair, and the median of the
pairs' ratios counts (the machine's load moves both runs of a pair alike). Beside it: the
median wall and CPU time (user + system) of each program, the cores the run may use, and the
load averages before and after.

    bench/batch_ratio.py build/bin/stubsmith-cli [--before OTHER/bin/stubsmith-cli]
                         [--description FILE] [--pairs N] [--python PYTHON ...]

The description is the batch of bench/clash_batch.py (20,000 procedures, most warnings clashes
within the queue) unless one is given. Each Python named is timed (by default the one that runs
this script and Debian's /usr/bin/python3); with --before, a second build takes its turn in
every pair too. The goal, judged only with 8 or more free cores (cores less the load average):
at most 45 ms of wall time, at most 0.65 of the time of Debian's Python and 0.5 of any other's.
A missed goal is exit status 1.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clash_batch import clash_batch  # noqa: E402

GOAL_SECONDS = 0.045
GOAL_RATIOS = (0.5, 0.65)


def run(command, out, err):
    """Wall seconds and CPU seconds of one whole process; it must succeed."""
    out.seek(0)
    out.truncate()
    err.seek(0)
    err.truncate()
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        err.seek(0)
        raise RuntimeError(f"{' '.join(command)} failed: {err.read().decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime


def option(args, name, default=None, many=False):
    values = []
    while name in args:
        i = args.index(name)
        values.append(args[i + 1])
        del args[i:i + 2]
    if many:
        return values or default
    return values[-1] if values else default


def main(argv):
    args = argv[1:]
    pairs = int(option(args, "--pairs", "21"))
    description = option(args, "--description")
    before = option(args, "--before")
    pythons = option(args, "--python", many=True,
                     default=[sys.executable] + (["/usr/bin/python3"]
                                                 if os.path.exists("/usr/bin/python3") else []))
    pythons = list(dict.fromkeys(os.path.realpath(python) for python in pythons))
    if len(args) != 1:
        print(__doc__)
        return 2
    programs = [("stubsmith-cli", args[0])] + ([("before", before)] if before else [])
    cores = len(os.sched_getaffinity(0))
    with tempfile.TemporaryDirectory() as scratch, \
            tempfile.TemporaryFile(dir=scratch) as out, \
            tempfile.TemporaryFile(dir=scratch) as err:
        if description is None:
            import json
            description = os.path.join(scratch, "clash.json")
            with open(description, "w", encoding="utf-8") as f:
                json.dump(clash_batch(), f)
        commands = [(name, [path, "generate", description]) for name, path in programs]
        commands += [(f"json.load {python}",
                      [python, "-c", "import json, sys; json.load(open(sys.argv[1], 'rb'))",
                       description]) for python in pythons]
        # One turn of each first, so that none pays for a cold disk cache.
        for _, command in commands:
            run(command, out, err)
        out.seek(0, os.SEEK_END)
        err.seek(0, os.SEEK_END)
        run(commands[0][1], out, err)
        sizes = (os.path.getsize(description), out.tell(), err.tell())
        load_before = os.getloadavg()
        walls = {name: [] for name, _ in commands}
        cpus = {name: [] for name, _ in commands}
        for _ in range(pairs):
            for name, command in commands:
                wall, cpu = run(command, out, err)
                walls[name].append(wall)
                cpus[name].append(cpu)
        load_after = os.getloadavg()
    free = cores - max(load_before[0], load_after[0])
    print(f"description {sizes[0] / 1e6:.1f} MB, output {sizes[1] / 1e6:.1f} MB, messages "
          f"{sizes[2] / 1e6:.1f} MB; {cores} cores; load average {load_before[0]:.2f} "
          f"{load_before[1]:.2f} {load_before[2]:.2f} before, {load_after[0]:.2f} "
          f"{load_after[1]:.2f} {load_after[2]:.2f} after; about {max(free, 0):.1f} cores free")
    for name, _ in commands:
        print(f"{name:40} wall median {statistics.median(walls[name]) * 1000:7.1f} ms "
              f"(min {min(walls[name]) * 1000:6.1f}), CPU median "
              f"{statistics.median(cpus[name]) * 1000:7.1f} ms, {pairs} runs")
    missed = False
    median_wall = statistics.median(walls["stubsmith-cli"])
    for python, (name, _) in zip(pythons, commands[len(programs):]):
        # Debian's Python starts faster than a Python of one's own build: its goal is looser.
        goal = GOAL_RATIOS[1] if python == os.path.realpath("/usr/bin/python3") else GOAL_RATIOS[0]
        for program, _ in programs:
            ratios = [a / b for a, b in zip(walls[program], walls[name])]
            ratio = statistics.median(ratios)
            judged = ""
            if program == "stubsmith-cli":
                ok = ratio <= goal
                missed |= not ok and free >= 8
                judged = f" (goal {goal}: {'ok' if ok else 'missed'})"
            print(f"{program} / {name}: median of {pairs} pairwise ratios {ratio:.3f}{judged}")
    if before:
        ratios = [a / b for a, b in zip(walls["stubsmith-cli"], walls["before"])]
        print(f"stubsmith-cli / before: median of {pairs} pairwise ratios "
              f"{statistics.median(ratios):.3f}")
    ok = median_wall <= GOAL_SECONDS
    missed |= not ok and free >= 8
    print(f"wall {median_wall * 1000:.1f} ms against the goal of {GOAL_SECONDS * 1000:.0f} ms: "
          f"{'ok' if ok else 'missed'}" +
          ("" if free >= 8 else " (fewer than 8 free cores: not judged)"))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
