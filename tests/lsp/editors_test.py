#!/usr/bin/env python3
"""Real editors against the language server: Neovim's built-in client (headless) and Emacs
with eglot (batch mode) open a module of a copied fixture project, ask for a code action at a
line, apply it and write the file; the file must then hold exactly the bytes that
stubsmith-cli writes for the same request (CR LF, Windows-1252 and TabSpaces kept).

editors_test.py PROGRAM SOURCE_DIR nvim|emacs; exit status 77 when the editor is missing."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM, SOURCE, EDITOR = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
HERE = os.path.join(SOURCE, "tests", "lsp", "editors")
FIXTURE = os.path.join(SOURCE, "tests", "fixtures", "Inventory")

# What the module gets for the test: a comment in Windows-1252 ("Café" and a euro sign), a
# declaration with an empty body, one whose body is missing, and a tab in a comment.
ADDED = ("' Caf\xe9 prices in \x80\r\n"
         "Public Function Total(ByVal rate As Double, ByVal n As Long) As Currency\r\n"
         "End Function\r\n"
         "\r\n"
         "'\tThe price of one item\r\n"
         "Public Property Get Price() As Currency\r\n").encode("latin-1")

# An interface of the project, which the copy's class CItem implements.
INTERFACE = ("VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
             "Attribute VB_Name = \"IPriced\"\r\nOption Explicit\r\n\r\n"
             "Public Function Price(ByVal quantity As Long) As Currency\r\nEnd Function\r\n\r\n"
             "Public Property Get Label() As String\r\nEnd Property\r\n").encode("latin-1")
MODULE = os.path.join("Modules", "Module1.bas")
CLASS = os.path.join("Classes", "citem.CLS")
FORM = os.path.join("Forms", "frmMain.frm")

# (name, the editors it runs in, template, the file, the line's start, the title the user
# picks, the kind, the command that writes the same: through the project, as the server finds
# the module's project, whose level and options files count)
CASES = [
    ("function", {"nvim", "emacs"},
     {"errorHandler": "GoTo", "traceMode": "DebugPrint", "preventRecursion": True},
     MODULE, "Public Function Total", "Fill in the skeleton", "refactor.rewrite",
     lambda project, line, template: ["fill", "--project",
                                      os.path.join(project, "Inventory.vbp"), "--component",
                                      "Module1", "--line", str(line), "--template", template]),
    ("property with a backing variable", {"nvim"},
     {"usePrivateVariable": True, "errorHandler": "ResumeNext"},
     MODULE, "Public Property Get Price", "Fill in the skeleton", "refactor.rewrite",
     lambda project, line, template: ["fill", "--project",
                                      os.path.join(project, "Inventory.vbp"), "--component",
                                      "Module1", "--line", str(line), "--template", template]),
    ("implement an interface", {"nvim"}, {"errorHandler": "ResumeNext"},
     CLASS, "Implements IPriced", "Implement IPriced", "refactor.rewrite",
     lambda project, line, skeleton: ["implement", "--project",
                                      os.path.join(project, "Inventory.vbp"), "--component",
                                      "CItem", "--interface", "IPriced", "--skeleton", skeleton]),
    ("a handler of a control", {"nvim"}, {"traceMode": "DebugPrint"},
     FORM, "   Begin VB.CommandButton cmdRefresh", "Add handler for GotFocus", "refactor.rewrite",
     lambda project, line, skeleton: ["handlers", "--project",
                                      os.path.join(project, "Inventory.vbp"), "--component",
                                      "frmMain", "--object", "cmdRefresh", "--event", "GotFocus",
                                      "--skeleton", skeleton]),
]


def editor_available():
    return shutil.which({"nvim": "nvim", "emacs": "emacs"}[EDITOR]) is not None


def copy_project(root, name):
    target = os.path.join(root, name, "Inventory")
    shutil.copytree(FIXTURE, target)
    with open(os.path.join(target, MODULE), "ab") as out:
        out.write(ADDED)
    with open(os.path.join(target, "Classes", "IPriced.cls"), "wb") as out:
        out.write(INTERFACE)
    vbp = os.path.join(target, "Inventory.vbp")
    with open(vbp, "rb") as f:
        text = f.read()
    with open(vbp, "wb") as out:
        out.write(text.replace(b"Class=CItem; CLASSES\\CItem.cls\r\n",
                               b"Class=CItem; CLASSES\\CItem.cls\r\nClass=IPriced; Classes\\IPriced.cls\r\n"))
    item = os.path.join(target, CLASS)
    with open(item, "rb") as f:
        text = f.read()
    with open(item, "wb") as out:
        out.write(text.replace(b"Option Explicit\r\n", b"Option Explicit\r\nImplements IPriced\r\n"))
    return target


def line_of(module, start):
    with open(module, "rb") as f:
        for number, line in enumerate(f.read().split(b"\r\n"), 1):
            if line.startswith(start.encode()):
                return number
    raise AssertionError(start + " is not in the module")


def run_editor(module, line, title, kind, options, environment):
    environment = dict(environment, STUBSMITH_CLI=PROGRAM, MODULE=module, LINE=str(line),
                       TITLE=title, KIND=kind, INIT_OPTIONS=json.dumps(options))
    if EDITOR == "nvim":
        command = ["nvim", "--headless", "-u", "NONE", "-i", "NONE", "-n",
                   "-c", "luafile " + os.path.join(HERE, "nvim_code_action.lua")]
    else:
        command = ["emacs", "--batch", "-l", os.path.join(HERE, "eglot_code_action.el")]
    return subprocess.run(command, env=environment, capture_output=True, timeout=120,
                          stdin=subprocess.DEVNULL)


def main():
    if not editor_available():
        print(EDITOR + " is not installed (scripts/setup.sh installs it)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as root:
        environment = dict(os.environ, STUBSMITH_HOME=os.path.join(root, "home"),
                           STUBSMITH_AUTHOR="Test Author", HOME=os.path.join(root, "home"))
        os.makedirs(environment["HOME"])
        for index, (name, editors, template, file, start, title, kind, command) in enumerate(CASES):
            if EDITOR not in editors:
                continue
            project_a = copy_project(root, "editor%d" % index)
            project_b = copy_project(root, "command%d" % index)
            in_editor = os.path.join(project_a, file)
            by_command = os.path.join(project_b, file)
            line = line_of(in_editor, start)
            done = run_editor(in_editor, line, title, kind, {"skeleton": template}, environment)
            if done.returncode != 0:
                failures.append("%s: %s exited with %d: %s%s" % (
                    name, EDITOR, done.returncode, done.stderr.decode(errors="replace")[:3000],
                    done.stdout.decode(errors="replace")[-2000:]))
                continue
            # fill takes the template itself; the stub commands a description of one procedure.
            template_file = os.path.join(root, "template%d.json" % index)
            with open(template_file, "w") as out:
                if command(project_b, line, "")[0] == "fill":
                    json.dump(template, out)
                else:
                    json.dump({"procedures": [dict(template, procName="Stub")]}, out)
            filled = subprocess.run([PROGRAM] + command(project_b, line, template_file),
                                    env=environment, capture_output=True)
            if filled.returncode != 0:
                failures.append("%s: the command failed: %s" % (name, filled.stderr.decode()))
                continue
            with open(in_editor, "rb") as a, open(by_command, "rb") as b:
                edited, written = a.read(), b.read()
            if edited != written:
                failures.append("%s: the editor's file differs from the command's:\n--- editor\n%r\n"
                                "--- command\n%r" % (name, edited[-900:], written[-900:]))
            elif (b"\r\n" not in written or edited == open(os.path.join(copy_project(
                    root, "untouched%d" % index), file), "rb").read() or
                  any(line.startswith(b"\t") for line in written.split(b"\r\n"))):
                failures.append("%s: nothing written, or CR LF or TabSpaces lost" % name)
            elif file == MODULE and b"Caf\xe9 prices in \x80" not in written:
                failures.append("%s: the Windows-1252 comment is lost" % name)
            else:
                print("%s in %s: the same %d bytes as %s" % (name, EDITOR, len(written),
                                                           command(project_b, line, "")[0]))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


sys.exit(main())
