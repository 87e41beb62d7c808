#!/usr/bin/python3
# After an insertion into a copy of a real Office document (by insert, or by a stub command:
# handlers, encapsulate), two readers that nobody here wrote must agree: office-vba-dump --olefile (python3-olefile and a decompressor of its
# own) and office-vba-dump through LibreOffice. Each must show the module with the new code
# and every other module as it was; both must agree with each other; LibreOffice must still
# open the document, with the same cells or text as before.
#
# Usage: check_document.py CLI DUMP FIXTURE MODULE [--remove-signature | --refused |
#                                                   --stub "COMMAND ARGS" "FIRST LINE"]
# Exit status 0 when every check holds, 77 (skipped) when LibreOffice or python3-olefile is
# missing, 1 otherwise.

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77
MARKER = "StubsmithAdded"
DESCRIPTION = ('{"procedures": [{"procName": "%s", "procType": 0, "isPublic": true, '
               '"remark": "Written by the check of two readers."}]}' % MARKER)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def dump(tool, path, *flags):
    run = subprocess.run([tool, *flags, path], capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        fail("office-vba-dump %s %s: %s" % (" ".join(flags), path, run.stderr.strip()))
    modules = {}
    name = None
    for line in run.stdout.splitlines():
        heading = re.match(r"^=== (.*) \((standard|class|document|form)\)$", line)
        if heading:
            name = heading.group(1)
            modules[name] = (heading.group(2), [])
        elif name is not None:
            modules[name][1].append(line)
    return modules


def trimmed(lines):
    lines = list(lines)
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def text_of(document, work):
    """The text of the document's cells or paragraphs, as LibreOffice converts it to ODF."""
    out = os.path.join(work, "converted-" + os.path.basename(document))
    os.makedirs(out, exist_ok=True)
    profile = "file://" + os.path.join(work, "profile")
    kind = {".xlsm": "ods", ".xlsb": "ods", ".xlam": "ods", ".xls": "ods",
            ".docm": "odt", ".doc": "odt", ".pptm": "odp"}[os.path.splitext(document)[1]]
    command = ["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore"]
    if document.endswith(".xlam"):
        # LibreOffice's type detection refuses add-ins; their content is a macro-enabled
        # workbook's.
        command.append("--infilter=Calc MS Excel 2007 VBA XML")
    command += ["--convert-to", kind, "--outdir", out, document]
    run = subprocess.run(command, capture_output=True, text=True, timeout=300)
    converted = [f for f in os.listdir(out) if f.endswith("." + kind)]
    if run.returncode != 0 or not converted:
        fail("LibreOffice could not open %s: %s %s" % (document, run.stdout, run.stderr))
    with zipfile.ZipFile(os.path.join(out, converted[0])) as package:
        content = package.read("content.xml").decode("utf-8")
    shutil.rmtree(out)
    body = content[content.find("<office:body"):]
    return re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", body)).strip()


def main():
    cli, tool, fixture, module = sys.argv[1:5]
    mode = sys.argv[5] if len(sys.argv) > 5 else ""
    if not os.path.isfile(fixture):
        print("skipped: the fixture %s is not here" % fixture)
        return SKIP
    if not os.access(tool, os.X_OK):
        print("skipped: office-vba-dump is not at %s" % tool)
        return SKIP
    if shutil.which("soffice") is None:
        print("skipped: LibreOffice (soffice) is not installed")
        return SKIP
    if subprocess.run(["/usr/bin/python3", "-c", "import olefile, uno"]).returncode != 0:
        print("skipped: python3-olefile or python3-uno is not installed")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="stubsmith-office-") as work:
        name = "Doc" + os.path.splitext(fixture)[1]
        document = os.path.join(work, name)
        shutil.copyfile(fixture, document)
        os.chmod(document, 0o644)
        description = os.path.join(work, "added.json")
        with open(description, "w") as out:
            out.write(DESCRIPTION)
        original = os.path.join(work, "Original" + os.path.splitext(fixture)[1])
        shutil.copyfile(fixture, original)

        command = [cli, "insert", "--document", document, "--component", module, description]
        first_line = "Public Sub %s()" % MARKER
        if mode == "--remove-signature":
            command.insert(2, mode)
        elif mode == "--stub":
            # A stub command writes what the project asks for, through the same insertion.
            command = [cli, *sys.argv[6].split(), "--document", document, "--component", module]
            first_line = sys.argv[7]
        run = subprocess.run(command, capture_output=True)
        if mode == "--refused":
            if run.returncode != 1:
                fail("the insertion was not refused: %s" % run.stderr.decode())
            with open(document, "rb") as a, open(fixture, "rb") as b:
                if a.read() != b.read():
                    fail("a refused insertion changed the document")
            print("refused, unchanged: " + run.stderr.decode().strip())
            return 0
        if run.returncode != 0:
            fail("the insertion failed: " + run.stderr.decode())

        for flags in (["--olefile"], []):
            reading = "olefile" if flags else "LibreOffice"
            before = dump(tool, original, *flags)
            after = dump(tool, document, *flags)
            if sorted(before) != sorted(after):
                fail("%s: the modules differ: %s against %s" % (reading, sorted(before),
                                                                sorted(after)))
            for each in before:
                kind, lines = before[each]
                new_kind, new_lines = after[each]
                if kind != new_kind:
                    fail("%s: %s was %s and is %s" % (reading, each, kind, new_kind))
                if each != module:
                    if lines != new_lines:
                        fail("%s: module %s changed" % (reading, each))
                    continue
                old = trimmed(lines)
                if new_lines[:len(old)] != old:
                    fail("%s: the old code of %s changed" % (reading, each))
                added = new_lines[len(old):]
                end = "End " + first_line.split()[1]
                if first_line not in added or end not in added:
                    fail("%s: %s does not end with the new code %r: %s"
                         % (reading, each, first_line, added))
            print("%s: %d modules, %s with the new code, the others unchanged"
                  % (reading, len(after), module))

        # The two readings agree with each other, Attribute lines aside.
        ole = dump(tool, document, "--olefile", "--strip-attributes")
        office = dump(tool, document)
        for each in ole:
            if trimmed(ole[each][1]) != trimmed(office[each][1]):
                fail("the readers disagree on %s" % each)
        print("both readers agree on every module")

        if text_of(original, work) != text_of(document, work):
            fail("LibreOffice shows other cells or text after the insertion")
        print("LibreOffice opens it with the same cells or text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
