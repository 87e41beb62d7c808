#!/usr/bin/env python3
"""Runs the command line on descriptions that make very large output, and on the batches of
20,000 and 2,000 procedures, and reports for each the sizes of the description and of the
output, the peak resident memory of the run, and how it compares with its bound:

  - a very large output: the peak at most `--limit` (3 by default) times the output;
  - a batch: what the run adds to the memory of the program itself at most 2 x (description
    + output): its peak less the peak of a run on a description of one procedure (the program
    and its libraries, some 5 MB, more than the whole bound of a small batch). Besides the
    batches of bench/speed.py, batches of small procedures ({"procName": "Pn"}): 2,000,
    200,000, and with --largest as many as the largest description the reader takes holds
    (64 MiB, some 2.6 million procedures), whose memory must follow their text.

A peak above its bound, or a run that fails, is a failure (exit status 1). The peak is the
one GNU time measures (/usr/bin/time), which starts the run from a small process of its own:
one started from Python would count Python's own memory. Each peak is the median of --runs
runs (5 by default), each run with the layout of its address space fixed (setarch -R) where
setarch is there: with the layout randomised, the same run's peak varies by some 150 KB from
one run to the next (where the libraries land), most of the room that the bound of a batch
of 2,000 small procedures leaves. And the kernel counts a process's pages in batches, so that the peak GNU
time reports comes in steps (of 128 KB on a 7.3 kernel): with a C compiler at hand, the peak
is therefore read instead from the process's own VmHWM in /proc/self/status, which sums the
counts exactly, as the program ends (a small library preloaded in its place takes `_Exit`,
with which the command line ends, and writes the status out with system calls alone).

    bench/memory_peak.py build-rel/bin/stubsmith-cli [--limit 3] [--largest] [--runs 5]
                         [--gnu-time]
"""
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from speed import batch  # noqa: E402  the batch that bench/speed.py times


# The largest description the reader takes (kDescriptionLimit).
DESCRIPTION_LIMIT = 64 * 1024 * 1024


def small_procedures(count):
    """A batch of `count` procedures that give only their names."""
    return {"procedures": [{"procName": f"P{i}"} for i in range(count)]}


def largest_small_procedures():
    """As many small procedures as fit the largest description, written as json.dump does."""
    each = len(', {"procName": "P1000000"}')
    return small_procedures((DESCRIPTION_LIMIT - 64) // each)


def cases(limit, program_peak, largest=False):
    """(name, description, bound): the bound of the peak for the sizes of input and output."""
    variables = "\n".join(f"v{i}" for i in range(10000))
    by_output = lambda size_in, size_out: limit * size_out  # noqa: E731
    by_batch = lambda size_in, size_out: program_peak + 2 * (size_in + size_out)  # noqa: E731
    yield ("deepest indentation, 10,000 local variables",
           {"options": {"IndentTabs": 32767},
            "procedures": [{"procName": "Deep", "variableText": variables}]}, by_output)
    author = "Ann " * (10 * 1000 * 1000 // 4)  # a 10 MB author name with blanks to wrap at
    yield ("10 MB author name, 20 banner lines of it, before a property pair",
           {"options": {"AuthorName": author,
                        "RemarkLines": {str(n): "%A" for n in range(1, 21)}},
            "procedures": [{"procName": "Color", "procType": 2, "remarkPlacement": 1}]},
           by_output)
    yield ("10 MB author name unbroken, five times on one banner line",
           {"options": {"AuthorName": "x" * (10 * 1000 * 1000),
                        "RemarkLines": {"1": "%A%A%A%A%A"}},
            "procedures": [{"procName": "Calc", "procType": 1, "remarkPlacement": 2}]},
           by_output)
    for count in (20000, 2000):
        yield (f"batch of {count:,} procedures", batch(count), by_batch)
    for count in (2000, 200000):
        yield (f"batch of {count:,} small procedures", small_procedures(count), by_batch)
    if largest:
        yield ("the largest description of small procedures", largest_small_procedures(),
               by_batch)


# Takes _Exit, with which the command line ends once its output is out, and writes the
# process's status (VmHWM: its peak) to the file that STUBSMITH_PEAK_FILE names, with system
# calls alone: no stdio, no allocation, no pages beyond its own.
PEAK_SHIM = r"""
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
static char status[16384];
static char name[4096];
extern char** environ;
void _Exit(int code) {
    const char* key = "STUBSMITH_PEAK_FILE=";
    for (char** e = environ; *e; ++e) {
        int i = 0;
        while (key[i] && (*e)[i] == key[i]) ++i;
        if (key[i]) continue;
        int k = 0;
        while ((*e)[i + k] && k + 1 < (int)sizeof name) { name[k] = (*e)[i + k]; ++k; }
        name[k] = 0;
        long in = syscall(SYS_open, "/proc/self/status", O_RDONLY);
        long n = syscall(SYS_read, in, status, sizeof status);
        long out = syscall(SYS_open, name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (n > 0 && out >= 0) syscall(SYS_write, out, status, n);
        break;
    }
    syscall(SYS_exit_group, code);
    for (;;) {}
}
"""


def build_shim(directory):
    """The preloaded library that reads the exact peak, or None without a C compiler."""
    source = os.path.join(directory, "peak.c")
    library = os.path.join(directory, "peak.so")
    with open(source, "w") as f:
        f.write(PEAK_SHIM)
    try:
        built = subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-nostdlib", "-o", library,
                                source], stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        built = False
    return library if built else None


def run(program, description, directory, runs, shim=None):
    """The status of the last run, the sizes of input and output, and the median peak."""
    path = os.path.join(directory, "description.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(description, f)
    out_path = os.path.join(directory, "out.bas")
    measured = os.path.join(directory, "peak")
    # Without the randomised layout of the address space where setarch can turn it off: where
    # the libraries land moves the peak by some 150 KB from one run to the next.
    fixed = ["setarch", platform.machine(), "-R"] if shutil.which("setarch") else []
    peaks = []
    for _ in range(runs):
        with open(out_path, "wb") as out:
            if shim:
                environment = dict(os.environ, LD_PRELOAD=shim, STUBSMITH_PEAK_FILE=measured)
                status = subprocess.run(fixed + [program, "generate", path], stdout=out,
                                        stderr=subprocess.DEVNULL, env=environment).returncode
            else:
                status = subprocess.run(["/usr/bin/time", "-o", measured, "-f", "%M"] + fixed +
                                        [program, "generate", path], stdout=out,
                                        stderr=subprocess.DEVNULL).returncode
        with open(measured) as f:
            text = f.read()
        if shim:
            peaks.append(int(text.split("VmHWM:")[1].split()[0]) * 1024)
        else:
            peaks.append(int(text.split()[-1]) * 1024)
        if status != 0:
            break
    size_in = os.path.getsize(path)
    size_out = os.path.getsize(out_path)
    os.remove(out_path)
    return status, size_in, size_out, statistics.median(peaks)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    program = argv[1]
    limit = float(argv[argv.index("--limit") + 1]) if "--limit" in argv else 3.0
    runs = int(argv[argv.index("--runs") + 1]) if "--runs" in argv else 5
    with tempfile.TemporaryDirectory() as directory:
        shim = None if "--gnu-time" in argv else build_shim(directory)
        print("peaks: " + ("VmHWM as the program ends" if shim else "GNU time's"))
        status, _, _, program_peak = run(program, {"procedures": [{"procName": "A"}]}, directory,
                                         runs, shim)
        print(f"the program itself (one procedure): exit {status}  peak "
              f"{program_peak / 1e6:.1f} MB")
        failed = status != 0
        for name, description, bound_of in cases(limit, program_peak, "--largest" in argv):
            status, size_in, size_out, peak = run(program, description, directory, runs, shim)
            bound = bound_of(size_in, size_out)
            verdict = "ok" if status == 0 and peak <= bound else "TOO MUCH"
            failed |= verdict != "ok"
            print(f"{name:66} exit {status}  in {size_in / 1e6:6.1f} MB  output "
                  f"{size_out / 1e6:7.1f} MB  peak {peak / 1e6:7.1f} MB  bound "
                  f"{bound / 1e6:7.1f} MB ({peak / bound:4.2f} of it)  {verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
