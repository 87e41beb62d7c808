#!/usr/bin/env python3
"""Measures how much of a batch's wall time one core works alone, on fewer cores than the
machine has: the command line generates the batch of bench/clash_batch.py (or DESCRIPTION)
pinned with taskset to the first 1, 2, 4 and 8 cores (--cores), while perf records every
switch and wake-up of the scheduler on those cores. From them it rebuilds, for the run's
whole life (from the program's exec, not taskset's start), when each of its threads was active (on a core, or ready for one: woken, or
preempted by the machine's other work) rather than asleep (waiting for work, a lock, or a
file), and reports for each core count the median over --runs runs (5 by default) of the
wall time and of the share of it during which exactly one thread was active: the work that
one core does alone. The goal of the batch: at most a quarter of the wall time, on two cores
and more. The machine's other work lengthens the wall time, but a thread that it preempts
still counts as active, so the share is what the program leaves serial; the load is
reported beside. Needs perf with the sched tracepoints (root, or a perf_event_paranoid that
allows them).

    bench/serial_share.py build-rel/bin/stubsmith-cli [DESCRIPTION] [--cores 1,2,4,8]
                          [--runs 5]
"""
import collections
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

EVENT = re.compile(r"^\s*(?P<comm>.+?)\s+(?P<pid>-?\d+)/(?P<tid>\d+)\s+\[(?P<cpu>\d+)\]\s+"
                   r"(?P<time>[\d.]+):\s+sched:(?P<event>\w+):\s+(?P<trace>.*)$")
SWITCH = re.compile(r"prev_comm=(?P<prev>.*?) prev_pid=(?P<prev_tid>\d+) .*?"
                    r"prev_state=(?P<state>\S+) ==> next_comm=(?P<next>.*?) "
                    r"next_pid=(?P<next_tid>\d+)")
WAKEUP = re.compile(r"comm=(?P<comm>.*?) pid=(?P<tid>\d+) ")
EXEC = re.compile(r"filename=(?P<file>\S+) pid=(?P<tid>\d+)")


def activity(script, name):
    """The intervals (start, end, tid) during which each of the run's threads was running or
    waiting for a core (woken, or preempted), not sleeping; `name` is the program's as the
    kernel keeps it (its first 15 bytes)."""
    tgid_of = {}
    events = []
    execs = {}  # tid -> when it became the program (taskset's own start is not the run's)
    for line in script.splitlines():
        m = EVENT.match(line)
        if not m:
            continue
        tgid_of[int(m["tid"])] = int(m["pid"])
        if m["event"] == "sched_process_exec":
            e = EXEC.search(m["trace"])
            if e and os.path.basename(e["file"])[:15] == name:
                execs[int(e["tid"])] = float(m["time"])
            continue
        if m["event"] == "sched_switch":
            s = SWITCH.search(m["trace"])
            if s:
                events.append((float(m["time"]), "switch", s["prev"], int(s["prev_tid"]),
                               s["state"], int(s["next_tid"])))
        elif m["event"].startswith("sched_wakeup"):
            w = WAKEUP.search(m["trace"])
            if w:
                events.append((float(m["time"]), "wakeup", w["comm"], int(w["tid"]), "", 0))
    # The run: the process of that name with the most switches (another run of the program
    # elsewhere on the machine may show on these cores too).
    counts = collections.Counter()
    for _, kind, comm, tid, _, _ in events:
        if kind == "switch" and comm == name:
            counts[tgid_of.get(tid, tid)] += 1
    if not counts:
        return []
    run = counts.most_common(1)[0][0]
    ours = {tid for tid, tgid in tgid_of.items() if tgid == run}
    begin = execs.get(run, 0.0)
    since = {}  # tid -> when it became active
    found = []
    for time, kind, _, tid, state, next_tid in sorted(events):
        if kind == "wakeup":
            if tid in ours and tid not in since:
                since[tid] = time
            continue
        # Switched out asleep (not preempted, "R"), the thread stops being active.
        if tid in ours and not state.startswith("R") and tid in since:
            start = max(since.pop(tid), begin)
            if time > start:
                found.append((start, time, tid))
        if next_tid in ours and next_tid not in since:
            since[next_tid] = time
    return found


def shares(found):
    """Wall time, the time active in all, and the time with none, one, and two or more of the
    run's threads active."""
    edges = []
    for start, end, _ in found:
        edges.append((start, 1))
        edges.append((end, -1))
    edges.sort()
    first, last = edges[0][0], edges[-1][0]
    by_count = collections.Counter()
    running = 0
    at = first
    for time, step in edges:
        by_count[min(running, 2)] += time - at
        running += step
        at = time
    active = sum(end - start for start, end, _ in found)
    return last - first, active, by_count[0], by_count[1], by_count[2]


def measure(program, description, cores, directory):
    cpus = f"0-{cores - 1}"
    data = os.path.join(directory, "sched.data")
    subprocess.run(["perf", "record", "-q", "-e", "sched:sched_switch", "-e", "sched:sched_wakeup",
                    "-e", "sched:sched_wakeup_new", "-e", "sched:sched_process_exec", "-C", cpus,
                    "-o", data, "--", "taskset", "-c", cpus, program, "generate", description],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    script = subprocess.run(["perf", "script", "-i", data, "-F", "comm,pid,tid,cpu,time,event,"
                             "trace"], capture_output=True, text=True, check=True).stdout
    return shares(activity(script, os.path.basename(program)[:15]))


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print(__doc__)
        return 2
    program = os.path.abspath(argv[1])
    cores = [int(c) for c in (argv[argv.index("--cores") + 1] if "--cores" in argv
                              else "1,2,4,8").split(",")]
    runs = int(argv[argv.index("--runs") + 1]) if "--runs" in argv else 5
    operands = [a for i, a in enumerate(argv[2:], 2)
                if not a.startswith("--") and argv[i - 1] not in ("--cores", "--runs")]
    with tempfile.TemporaryDirectory() as directory:
        description = operands[0] if operands else os.path.join(directory, "clash.json")
        if not operands:
            subprocess.run([sys.executable, os.path.join(HERE, "clash_batch.py"), description],
                           check=True)
        print(f"{os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}; {runs} runs each")
        failed = False
        for n in cores:
            if n > os.cpu_count():
                continue
            rows = [measure(program, description, n, directory) for _ in range(runs)]
            wall = statistics.median(r[0] for r in rows)
            alone = statistics.median(r[3] / r[0] for r in rows)
            verdict = "" if n == 1 else ("  ok" if alone <= 0.25 else "  ABOVE A QUARTER")
            failed |= n > 1 and alone > 0.25
            print(f"{n} cores: wall {wall * 1000:6.1f} ms  one thread alone {alone:5.1%} of the "
                  f"wall time{verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
