#!/usr/bin/env python3
"""Runs `stubsmith-cli generate` of two builds on many random batches and compares what they
write: standard output, standard error and the exit status, byte for byte. The batches are
small and large (the large ones are read in runs on several threads), laid out in several ways
(one line, indented, compact, a byte order mark, the procedures first or last), with names that
clash, words that warn, texts that hold what looks like the start of an item ("}, {"), and,
in some, a fault: a wrong value, an unknown field, an item that is no object, a syntax error.

    bench/compare_builds.py NEW/bin/stubsmith-cli OLD/bin/stubsmith-cli [--count N] [--seed S]

Every difference is reported with the description that made it, kept in a folder that is
named; the exit status is 1 when there was one.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from speed import batch  # noqa: E402

NAMES = ["Shared", "shared", "Value", "Print", "Caption", "Calc", "Loop"]
KINDS = ["Sub", "Function", "Property", "ReadOnlyProperty", "WriteOnlyProperty"]
TRICKY = ['}, {"procName": "Hidden"}, {', "}, {", "},\n{", '\\"}, {\\"', "tab\there", "a]}"]


def procedure(rng, i, tricky):
    p = dict(batch(1 + i % 7)["procedures"][i % 7])
    p["procName"] = rng.choice(NAMES) + (str(rng.randrange(5)) if rng.random() < 0.5 else "")
    if rng.random() < 0.05:
        p["remark"] = "é, ü and ½ " + p.get("remark", "")
    if rng.random() < tricky:
        p["remark"] = rng.choice(TRICKY) * rng.randrange(1, 4) + p.get("remark", "")
    if rng.random() < 0.2:
        p["procType"] = KINDS[p["procType"]]
    if rng.random() < 0.1:
        p["variableText"] = "loop\nx As LongLong\nx"
    if rng.random() < 0.1:
        p["enumValuesText"] = "Red\nred\nGreen"
    return p


FAULTS = [
    lambda p: p.update(procType=9),
    lambda p: p.update(procNmae=1),
    lambda p: p.update(procName="1st"),
    lambda p: p.update(procName="Ünïcode"),
    lambda p: p.update(remark=["not", "a", "string"]),
    lambda p: p.update(parameterText="x As Integer\nParamArray y\nz", procType=2),
]


def description(rng):
    count = rng.choice([1, 2, 3, 40, 300, 1500, 3000, 6000])
    tricky = rng.choice([0, 0, 0.001, 0.02, 0.3])
    procedures = [procedure(rng, i, tricky) for i in range(count)]
    fault = rng.random() < 0.35
    if fault and rng.random() < 0.8:
        k = rng.randrange(count)
        choice = rng.randrange(len(FAULTS) + 1)
        if choice == len(FAULTS):
            procedures[k] = rng.choice([1, None, "text", [1]])
        else:
            FAULTS[choice](procedures[k])
    top = {}
    if rng.random() < 0.7:
        top["now"] = "2001-04-05T06:07:08"
    if rng.random() < 0.5:
        top["options"] = {"AuthorName": "Comparer", "LanguageLevel": rng.choice([4, 6, 7])}
    if rng.random() < 0.2:
        top["finishMode"] = rng.randrange(8)
    if rng.random() < 0.8:
        top["procedures"] = procedures
    else:
        top = {"procedures": procedures, **top}
    indent = rng.choice([None, None, 1, 2])
    separators = rng.choice([None, (",", ":")])
    text = json.dumps(top, indent=indent, separators=separators, ensure_ascii=rng.random() < 0.5)
    if fault and rng.random() < 0.2:
        cut = rng.randrange(len(text))
        text = text[:cut] + rng.choice([",", "]", "}", "\"", ",}"]) + text[cut:]
    data = text.encode("utf-8")
    if rng.random() < 0.1:
        data = b"\xef\xbb\xbf" + data
    return data


def run(cli, path, args, stdin):
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as given:
        done = subprocess.run([cli, "generate", *args, path], stdin=given, capture_output=True,
                              timeout=120)
    return done.returncode, done.stdout, done.stderr


def main(argv):
    args = argv[1:]
    count = int(args[args.index("--count") + 1]) if "--count" in args else 200
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    builds = [a for i, a in enumerate(args) if not a.startswith("--") and
              (i == 0 or args[i - 1] not in ("--count", "--seed"))]
    if len(builds) != 2:
        print(__doc__)
        return 2
    new, old = builds
    rng = random.Random(seed)
    kept = tempfile.mkdtemp(prefix="compare_builds.")
    differences = 0
    with tempfile.TemporaryDirectory() as scratch:
        for n in range(count):
            data = description(rng)
            path = os.path.join(scratch, "description.json")
            with open(path, "wb") as f:
                f.write(data)
            strict = ["--strict"] if rng.random() < 0.1 else []
            stdin = path if rng.random() < 0.1 else None
            target = "-" if stdin else path
            a = run(new, target, strict, stdin)
            b = run(old, target, strict, stdin)
            if a != b:
                differences += 1
                kept_path = os.path.join(kept, f"difference{n}.json")
                shutil.copy(path, kept_path)
                what = [name for name, x, y in zip(("status", "output", "messages"), a, b)
                        if x != y]
                print(f"case {n}: {', '.join(what)} differ ({len(data)} bytes): {kept_path}")
    print(f"{count} descriptions, {differences} with a difference")
    if differences == 0:
        shutil.rmtree(kept)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
