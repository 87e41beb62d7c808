#!/usr/bin/env python3
"""Runs the command line on descriptions that make very large output and reports, for each,
the output's size, the peak resident memory of the run, and their ratio. A ratio above the
limit (3 by default) is a failure (exit status 1).

    bench/memory_peak.py build-rel/bin/stubsmith-cli [--limit 3]
"""
import json
import os
import subprocess
import sys
import tempfile


def cases():
    variables = "\n".join(f"v{i}" for i in range(10000))
    yield ("deepest indentation, 10,000 local variables",
           {"options": {"IndentTabs": 32767},
            "procedures": [{"procName": "Deep", "variableText": variables}]})
    author = "Ann " * (10 * 1000 * 1000 // 4)  # a 10 MB author name with blanks to wrap at
    yield ("10 MB author name, 20 banner lines of it, before a property pair",
           {"options": {"AuthorName": author,
                        "RemarkLines": {str(n): "%A" for n in range(1, 21)}},
            "procedures": [{"procName": "Color", "procType": 2, "remarkPlacement": 1}]})
    yield ("10 MB author name unbroken, five times on one banner line",
           {"options": {"AuthorName": "x" * (10 * 1000 * 1000),
                        "RemarkLines": {"1": "%A%A%A%A%A"}},
            "procedures": [{"procName": "Calc", "procType": 1, "remarkPlacement": 2}]})


def run(program, description, directory):
    path = os.path.join(directory, "description.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(description, f)
    out_path = os.path.join(directory, "out.bas")
    with open(out_path, "wb") as out:
        process = subprocess.Popen([program, "generate", path], stdout=out,
                                   stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
    size = os.path.getsize(out_path)
    os.remove(out_path)
    return process.returncode, size, usage.ru_maxrss * 1024


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    program = argv[1]
    limit = float(argv[argv.index("--limit") + 1]) if "--limit" in argv else 3.0
    failed = False
    with tempfile.TemporaryDirectory() as directory:
        for name, description in cases():
            status, size, peak = run(program, description, directory)
            ratio = peak / size if size else float("inf")
            verdict = "ok" if status == 0 and ratio <= limit else "TOO MUCH"
            failed |= verdict != "ok"
            print(f"{name:66} exit {status}  output {size / 1e6:8.1f} MB  "
                  f"peak {peak / 1e6:8.1f} MB  ratio {ratio:5.2f}  {verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
