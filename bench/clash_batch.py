#!/usr/bin/env python3
"""Writes a batch whose warnings are mostly clashes within the queue: 20,000 procedures (or
--count) that repeat 135 varied procedures under 18 names, so that nearly every procedure is
one of a name that an earlier one has already. The batch of bench/speed.py has a name of its
own for each procedure and warns far less; this one is what a queue of copied procedures
gives, and what bench/batch_ratio.py times.

    bench/clash_batch.py OUT.json [--count N]

Of the 18 names, 16 are first met as a Sub, a Function or a Property pair, with which anything
of the same name clashes; the other two are first met as a read-only property and then as a
write-only one (a Property Get and a Property Let of one name, which do not clash), so 20
procedures are the first of their kind and every other one clashes with one of them.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from speed import batch  # noqa: E402  the varied procedures of bench/speed.py

VARIED = 135
NAMES = [f"Shared{n}" for n in range(16)] + ["Caption", "Value"]


def varied_procedures():
    """The 135 varied procedures, named from NAMES."""
    procedures = batch(VARIED)["procedures"]
    # A Get and a Let of the same name first, for the two property names.
    for name, first in (("Caption", 0), ("Value", 2)):
        procedures[first] = dict(procedures[3], procName=name)  # read-only property
        procedures[first + 1] = dict(procedures[4], procName=name)  # write-only property
    others = iter(NAMES[:16] * (VARIED // 16 + 1))
    for i, procedure in enumerate(procedures):
        if i >= 4:
            procedure["procName"] = next(others) if i % 9 else NAMES[16 + i % 2]
    # Two warnings of their own in seven of those with a ParamArray, and one in two others: 16
    # in each 135 besides the clashes, three of them in the first 20.
    heavy = [i for i, p in enumerate(procedures) if "ParamArray" in p["parameterText"]]
    for n, i in enumerate(heavy):
        if n % 5 or n == 35 // 5 * 5:
            procedures[i]["parameterText"] = "ByVal a As Integer\nOptional b As Variant"
    for i in (7, 70):
        procedures[i]["variableText"] += "\nloop"
    return procedures


def clash_batch(count=20000):
    """The description: `count` procedures, the 135 over and over."""
    varied = varied_procedures()
    description = batch(1)
    description["procedures"] = [varied[i % VARIED] for i in range(count)]
    return description


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    count = int(argv[argv.index("--count") + 1]) if "--count" in argv else 20000
    with open(argv[1], "w", encoding="utf-8") as f:
        json.dump(clash_batch(count), f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
