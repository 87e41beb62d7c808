#!/usr/bin/env python3
"""What members --json prints against its JSON Schema: the installed schema is a valid draft
2020-12 schema, and the listing of every module of the command goldens' project (interfaces,
event sources of every kind, fields of every kind) validates against it, as does the golden
listing kept beside the goldens.

Usage: members_schema_test.py STUBSMITH_CLI SOURCE_DIR. Exits 77 (skipped) without
python3-jsonschema.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is missing")
    sys.exit(77)

cli, source = sys.argv[1], pathlib.Path(sys.argv[2])
schema = json.loads((source / "data" / "members.schema.json").read_text())
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []


def check(name, listing):
    for error in validator.iter_errors(listing):
        failures.append(f"{name}: the schema refuses it: {error.message} at {list(error.path)}")


golden = source / "tests" / "golden" / "commands" / "members_json" / "stdout.txt"
check(golden.name, json.loads(golden.read_text()))

project = source / "tests" / "golden" / "commands" / "members_json" / "project"
with tempfile.TemporaryDirectory() as folder:
    copy = pathlib.Path(folder) / "project"
    shutil.copytree(project, copy)
    home = pathlib.Path(folder) / "home"
    home.mkdir()
    env = {"STUBSMITH_HOME": str(home), "PATH": "/usr/bin:/bin"}
    components = ["IShape", "cCircle", "cSocket", "cClient", "cPoint", "frmMain", "Module1"]
    for component in components:
        run = subprocess.run([cli, "members", "--project", str(copy / "P.vbp"), "--component",
                              component, "--json"], capture_output=True, text=True, env=env)
        if run.returncode != 0:
            failures.append(f"{component}: members exits with {run.returncode}: {run.stderr}")
            continue
        check(component, json.loads(run.stdout))
    # A module alone, and a field that cannot become a property, which has a note.
    run = subprocess.run([cli, "members", "--module", str(copy / "cPoint.cls"), "--json"],
                         capture_output=True, text=True, env=env)
    listing = json.loads(run.stdout)
    check("cPoint alone", listing)
    if not any("renamedTo" in field for field in listing["fields"]):
        failures.append("cPoint alone: no Public field says its Private name")

# What the schema refuses, so that it says something.
for name, wrong in {"no component": {"interfaces": [], "eventSources": [], "fields": [],
                                     "warnings": []},
                    "a field of a fourth access": {"component": "c", "interfaces": [],
                                                  "eventSources": [], "warnings": [],
                                                  "fields": [{"field": "a", "type": "Long",
                                                              "property": "A", "access": "Get",
                                                              "public": False,
                                                              "hasProperty": False,
                                                              "line": 1}]}}.items():
    if validator.is_valid(wrong):
        failures.append(f"{name}: the schema accepts it")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
