#!/usr/bin/env python3
"""The waits that users meet, measured end to end against their goals, for one build or for two
side by side in the same run (the second, when given, is the build before a change):

  - the host's code window over a module of 65,534 lines and over one of 46 MB: opened and
    painted, reloaded after an insertion, and the growth of resident memory;
  - a project of 100,000 components: `stubsmith-cli components` and `insert` into its last
    component, and the host's project window shown;
  - a batch of 20,000 and of 2,000 procedures through `stubsmith-cli generate`, with the peak
    resident memory next to the sizes of the description and the code (what the batch adds to
    the program's own memory at most twice both), and Python's `json.load` of the same
    description as a yardstick;
  - the wizard shown with its preview, next to a bare Qt dialog (bench/startup.py).

Each case runs in fresh processes, --runs times (5 by default); the median counts.

    bench/speed.py build-rel [build-before] [--runs N] [--only code,project,batch,start]

Without a display the windows run on Qt's offscreen platform.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, env=None, stdin=None, stdout=subprocess.DEVNULL):
    """Seconds and peak resident bytes of one run; the run must succeed."""
    # Standard error goes to a file: a pipe that nobody reads while the run goes on stops a
    # run that warns a lot (the batch warns about every fifth procedure) when it is full.
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(command, env=env, stdin=stdin, stdout=stdout, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed: {err}")
    return seconds, usage.ru_maxrss * 1024


def peak_of(command, stdout=subprocess.DEVNULL):
    """The peak resident bytes of one run, as GNU time measures it: the run starts from a small
    process of its own. A process forked from Python starts with Python's pages, and the peak
    that the system reports for it counts them."""
    with tempfile.NamedTemporaryFile(mode="r") as measured:
        subprocess.run(["/usr/bin/time", "-o", measured.name, "-f", "%M", *command],
                       stdout=stdout, stderr=subprocess.DEVNULL, check=True)
        return int(measured.read().split()[-1]) * 1024


def figures(line):
    return {key: float(value) for key, value in
            (item.split("=", 1) for item in line.split() if "=" in item)}


def median_of(runs, measure):
    results = [measure() for _ in range(runs)]
    keys = results[0].keys()
    return {key: statistics.median(result[key] for result in results) for key in keys}


# --- The batch -------------------------------------------------------------------------------

def batch(count):
    """A description of `count` varied procedures, every option taking part somewhere."""
    procedures = []
    for i in range(count):
        kind = i % 5
        procedure = {
            "procName": f"Proc{i}", "procType": kind, "returnType": (i // 5) % 4,
            "returnTypeName": ["Long", "TPoint", "TextBox", "CItem"][(i // 5) % 4],
            "isPublic": i % 2 == 0, "isStatic": i % 7 == 0, "preventRecursion": i % 3 == 0,
            "parameterText": ("row As Integer\ncol As Long" if kind >= 2 else
                              "ByVal a As Integer\nOptional b As String\nParamArray rest"),
            "variableText": "x As Long\nstatic n as integer\ntotal",
            "errorHandler": i % 3, "errorHandler2": (i + 1) % 3,
            "remarkPlacement": i % 3,
            "remark": f"Generated procedure number {i} of the batch.",
            "traceMode": i % 3, "traceAsComment": i % 4 == 0, "traceInIfBlock": i % 4 == 1,
            "usePrivateVariable": kind >= 2 and i % 2 == 0,
        }
        if i % 10 == 0:
            procedure["parameterText"] = ""
            if kind >= 2:
                procedure["returnTypeName"] = "String"
                procedure["returnType"] = 0
                procedure["enumValuesText"] = "Red\nGreen\nBlue"
        procedures.append(procedure)
    return {"now": "2001-04-05T06:07:08", "options": {"AuthorName": "Bench"},
            "procedures": procedures}


def measure_batch(cli, path, runs):
    size_in = os.path.getsize(path)

    def once():
        with tempfile.TemporaryFile() as out:
            seconds, _ = timed([cli, "generate", path], stdout=out)
            out.seek(0, os.SEEK_END)
            return {"seconds": seconds, "peak": peak_of([cli, "generate", path]),
                    "out": out.tell(), "in": size_in}
    return median_of(runs, once)


def json_load_seconds(path, runs):
    code = f"import json, time; s = time.perf_counter(); json.load(open({path!r})); " \
           "print(time.perf_counter() - s)"
    return statistics.median(
        float(subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                             text=True).stdout) for _ in range(runs))


# --- The project -----------------------------------------------------------------------------

def large_project(directory, count):
    os.makedirs(os.path.join(directory, "Mods"))
    lines = ["Type=Exe", 'Name="Large"']
    for i in range(count):
        name = f"Mod{i}"
        with open(os.path.join(directory, "Mods", name + ".bas"), "wb") as f:
            f.write(f'Attribute VB_Name = "{name}"\r\nOption Explicit\r\n'.encode())
        lines.append(f"Module={name}; MODS\\MOD{i}.BAS")
    path = os.path.join(directory, "Large.vbp")
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
    with open(os.path.join(directory, "sub.json"), "w") as f:
        json.dump({"procedures": [{"procName": "Added"}]}, f)
    return path


def measure_project(cli, directory, count, runs):
    vbp = os.path.join(directory, "Large.vbp")
    last = f"Mod{count - 1}"
    module = os.path.join(directory, "Mods", last + ".bas")
    with open(module, "rb") as f:
        original = f.read()

    def once():
        listing, _ = timed([cli, "components", vbp])
        inserting, _ = timed([cli, "insert", "--project", vbp, "--component", last,
                              os.path.join(directory, "sub.json")])
        with open(module, "wb") as f:
            f.write(original)
        return {"components": listing, "insert": inserting}
    return median_of(runs, once)


# --- The host and the wizard -----------------------------------------------------------------

def measure_host(bench_host, args, runs, env):
    def once():
        out = subprocess.run([bench_host, *args], env=env, check=True, capture_output=True,
                             text=True, timeout=600).stdout
        return figures(out.strip().splitlines()[-1])
    return median_of(runs, once)


def measure_start(bench_startup, runs):
    out = subprocess.run([sys.executable, os.path.join(HERE, "startup.py"), bench_startup,
                          "--runs", str(max(runs, 9)), "--preview", "--limit", "100"],
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "ratio" in line:
            return float(line.split("ratio")[1].split()[0]), line.strip()
    raise RuntimeError(out)


# --- The report ------------------------------------------------------------------------------

def verdict(ok):
    return "ok" if ok else "MISSED"


def main(argv):
    args = [a for a in argv[1:]]
    runs = 5
    only = {"code", "project", "batch", "start"}
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    if "--only" in args:
        i = args.index("--only")
        only = set(args[i + 1].split(","))
        del args[i:i + 2]
    if not args:
        print(__doc__)
        return 2
    builds = args[:2]
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    missed = False
    with tempfile.TemporaryDirectory() as scratch:
        for build in builds:
            name = "before" if build is not builds[0] else "after" if len(builds) > 1 else "now"
            cli = os.path.join(build, "bin", "stubsmith-cli")
            bench = os.path.join(build, "bench")
            print(f"== {name}: {build}")
            if "code" in only:
                for lines, open_goal, growth_goal in ((65534, 0.3, 10), (1000000, 2.0, 3)):
                    f = measure_host(os.path.join(bench, "bench_host"),
                                     ["code-window", str(lines)], runs if lines < 100000 else 3,
                                     env)
                    ratio = f["growth_mb"] / f["file_mb"]
                    ok = f["open_ms"] / 1000 <= open_goal and ratio <= growth_goal and (
                        lines > 100000 or f["reload_ms"] / 1000 <= 0.3)
                    missed |= not ok
                    print(f"code window {lines:>8} lines ({f['file_mb']:5.1f} MB): open "
                          f"{f['open_ms']:8.1f} ms, reload {f['reload_ms']:8.1f} ms, memory "
                          f"+{f['growth_mb']:7.1f} MB ({ratio:5.1f}x the file)  {verdict(ok)}")
            if "project" in only:
                directory = os.path.join(scratch, "project")
                if not os.path.exists(directory):
                    os.makedirs(directory)
                    large_project(directory, 100000)
                f = measure_project(cli, directory, 100000, runs)
                ok = f["components"] <= 0.5 and f["insert"] <= 0.5
                missed |= not ok
                print(f"project of 100,000 components, command line: components "
                      f"{f['components'] * 1000:7.1f} ms, insert {f['insert'] * 1000:7.1f} ms  "
                      f"{verdict(ok)}")
                f = measure_host(os.path.join(bench, "bench_host"), ["project", "100000"], 3, env)
                ok = f["open_ms"] / 1000 <= 0.8
                missed |= not ok
                print(f"project of 100,000 components, host's project window: "
                      f"{f['open_ms']:7.1f} ms, memory +{f['growth_mb']:6.1f} MB  {verdict(ok)}")
            if "batch" in only:
                # The bound of the peak is on what the batch adds to the program's own memory
                # (the program and its libraries, read from a run of one procedure), which is
                # more than the whole bound of the small batch (see bench/memory_peak.py).
                one = os.path.join(scratch, "one.json")
                with open(one, "w") as f:
                    json.dump({"procedures": [{"procName": "A"}]}, f)
                program = peak_of([cli, "generate", one])
                for count, goal in ((20000, 0.15), (2000, 0.015)):
                    path = os.path.join(scratch, f"batch{count}.json")
                    if not os.path.exists(path):
                        with open(path, "w") as f:
                            json.dump(batch(count), f)
                    f = measure_batch(cli, path, runs)
                    size = f["in"] + f["out"]
                    ok = f["seconds"] <= goal and f["peak"] - program <= 2 * size
                    missed |= not ok
                    print(f"batch of {count:>6} procedures ({f['in'] / 1e6:5.1f} MB in, "
                          f"{f['out'] / 1e6:5.1f} MB out): {f['seconds'] * 1000:7.1f} ms, peak "
                          f"{f['peak'] / 1e6:6.1f} MB ({f['peak'] / size:4.2f}x in+out; the "
                          f"program {program / 1e6:3.1f} MB and {(f['peak'] - program) / size:4.2f}x"
                          f"), json.load {json_load_seconds(path, runs) * 1000:6.1f} ms  "
                          f"{verdict(ok)}")
            if "start" in only:
                ratio, line = measure_start(os.path.join(bench, "bench_startup"), runs)
                ok = ratio <= 1.2
                missed |= not ok
                print(f"{line.replace('  ok', '')}  {verdict(ok)}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
