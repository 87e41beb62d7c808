#!/usr/bin/env python3
"""The peak memory of listing and inserting into an Office document against its size:
battleship.xlsm (37 modules) padded with a large sheet part to 10 MB, as bench_office_document
pads it. What a run adds to the program's own memory (its run on the unpadded workbook) may
be at most three times the document. The peaks are GNU time's (/usr/bin/time), which starts
each run from a small process of its own.

    bench/office_memory.py build-rel/bin/stubsmith-cli [FIXTURES]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

PADDED = 10 * 1000 * 1000
DESCRIPTION = '{"procedures": [{"procName": "Added", "procType": 0, "isPublic": true}]}'


def pad(source, target):
    """The workbook with one more stored sheet part that brings it to PADDED bytes."""
    shutil.copyfile(source, target)
    want = PADDED - os.path.getsize(source) - 200
    rows, size, row = [], 0, 1
    numbers = random.Random(1)
    while size < want:
        cell = '<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (row, row, numbers.getrandbits(32))
        rows.append(cell)
        size += len(cell)
        row += 1
    with zipfile.ZipFile(target, "a", zipfile.ZIP_STORED) as package:
        package.writestr("xl/worksheets/sheetPadding.xml",
                         '<worksheet><sheetData>' + "".join(rows) + '</sheetData></worksheet>')


def peak_kb(command):
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *command], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("failed: %s: %s" % (" ".join(command), run.stderr))
    return int(run.stderr.strip().splitlines()[-1])


def main():
    cli = sys.argv[1]
    fixtures = sys.argv[2] if len(sys.argv) > 2 else "/work/shared/fixtures/office"
    source = os.path.join(fixtures, "battleship.xlsm")
    failed = False
    with tempfile.TemporaryDirectory(prefix="stubsmith-bench-") as work:
        description = os.path.join(work, "added.json")
        with open(description, "w") as out:
            out.write(DESCRIPTION)
        small = os.path.join(work, "Small.xlsm")
        large = os.path.join(work, "Large.xlsm")
        for name, make in ((small, shutil.copyfile), (large, pad)):
            make(source, name)
        size_kb = os.path.getsize(large) / 1024
        for label, args in (("components", ["components"]),
                            ("insert", ["insert", "--document"])):
            peaks = []
            for document in (small, large):
                fresh = document + ".run.xlsm"
                shutil.copyfile(document, fresh)
                tail = [fresh] if label == "components" else [fresh, "--component", "Macros",
                                                               description]
                peaks.append(peak_kb([cli, *args, *tail]))
            added = peaks[1] - peaks[0]
            ratio = added / size_kb
            verdict = "ok" if ratio <= 3 else "ABOVE THE BOUND"
            failed |= ratio > 3
            print("%-10s document %.1f MB: peak %.1f MB, %.1f MB above the program's own "
                  "(%.1f MB): %.2f x the document, %s"
                  % (label, size_kb / 1024, peaks[1] / 1024, added / 1024, peaks[0] / 1024,
                     ratio, verdict))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
