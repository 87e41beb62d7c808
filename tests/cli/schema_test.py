#!/usr/bin/env python3
"""The JSON Schema of descriptions against the command line: the schema is a valid draft
2020-12 schema, every example and golden description (which the command line accepts)
validates, and every description that the schema refuses the command line refuses too.

Usage: schema_test.py STUBSMITH_CLI SOURCE_DIR. Exits 77 (skipped) without python3-jsonschema.
"""
import json
import pathlib
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is missing")
    sys.exit(77)

cli, source = sys.argv[1], pathlib.Path(sys.argv[2])
schema = json.loads((source / "data" / "description.schema.json").read_text())
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []

accepted = sorted(source.glob("examples/*.json")) + sorted(
    source.glob("tests/golden/*/description.json"))
if not accepted:
    failures.append("no example or golden description found")
for path in accepted:
    for error in validator.iter_errors(json.loads(path.read_text())):
        failures.append(f"{path.relative_to(source)}: the schema refuses it: {error.message}")

# Descriptions of declares, which the command line accepts, with and without procedures.
declares = [{"name": "SendMessage", "lib": "user32", "alias": "SendMessageA",
             "parameterText": "ByVal hWnd As LongPtr", "returnType": "LongPtr",
             "isPublic": True}, {"name": "Beep", "lib": "kernel32", "kind": "Sub"}]
for name, description in {"declares alone": {"declares": declares},
                          "declares and a procedure": {"declares": declares,
                                                       "procedures": [{"procName": "Calc"}]}}.items():
    for error in validator.iter_errors(description):
        failures.append(f"{name}: the schema refuses it: {error.message}")
    run = subprocess.run([cli, "generate", "--no-options", "-"], input=json.dumps(description),
                         capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{name}: the command line refuses it: {run.stderr.strip()}")

# Descriptions that the command line refuses, each for a reason the schema can see.
procedure = {"procName": "Calc"}
def described(**fields):
    return {"procedures": [dict(procedure, **fields)]}
refused = {
    "an unknown top-level field": {"procedure": [procedure]},
    "no procedures": {},
    "empty procedures": {"procedures": []},
    "a procedure without a name": {"procedures": [{"procType": 1}]},
    "an unknown field of a procedure": described(procNmae="x"),
    "an empty array of declares": {"declares": []},
    "a declare without its library": {"declares": [{"name": "Beep"}]},
    "a declare with a field of its own": {"declares": [{"name": "Beep", "lib": "k", "Lib": "k"}]},
    "a declare of a third kind": {"declares": [{"name": "Beep", "lib": "k", "kind": "Property"}]},
    "a kind out of its range": described(procType=9),
    "a kind misspelt": described(procType="Fucntion"),
    "a kind named in the wrong case": described(procType="function"),
    "a truth as a word": described(isPublic="yes"),
    "a check box's state out of its range": described(isStatic=3),
    "a name as a number": described(procName=3),
    "a first value that is a fraction": described(enumFirstValue=1.5),
    "a finish mode out of its range": {"finishMode": 8, "procedures": [procedure]},
    "a clock without its T": {"now": "1997-02-03 09:05:59", "procedures": [procedure]},
    "options that are no object": {"options": 1, "procedures": [procedure]},
    "an unknown option": {"options": {"IndentTab": 1}, "procedures": [procedure]},
    "an option out of its range": {"options": {"RemarkBanner": 3}, "procedures": [procedure]},
    "a language level that is none": {"options": {"LanguageLevel": 8},
                                      "procedures": [procedure]},
    "a remark line above 20": {"options": {"RemarkLines": {"21": "x"}},
                               "procedures": [procedure]},
    "an empty options file's name": {"optionsFile": "", "procedures": [procedure]},
    "a schema's address that is no text": {"$schema": 1, "procedures": [procedure]},
}
for name, description in refused.items():
    text = json.dumps(description)
    if validator.is_valid(description):
        failures.append(f"{name}: the schema accepts {text}")
    run = subprocess.run([cli, "generate", "--no-options", "-"], input=text.encode(), capture_output=True)
    if run.returncode != 2:
        failures.append(f"{name}: the command line exits with {run.returncode} for {text}")

# What the schema accepts besides the numbers: the named values, and a "$schema".
named = {"$schema": "description.schema.json",
         "procedures": [dict(procedure, procType="Function", returnType="Basic",
                             errorHandler="GoTo", errorHandler2="None", traceMode="DebugPrint",
                             remarkPlacement="After", isFriend=False)]}
if not validator.is_valid(named):
    failures.append("the schema refuses named values and a $schema")
run = subprocess.run([cli, "generate", "--no-options", "-"], input=json.dumps(named).encode(),
                     capture_output=True)
if run.returncode != 0:
    failures.append(f"the command line refuses named values: {run.stderr.decode()}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
