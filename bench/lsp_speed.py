#!/usr/bin/env python3
"""The language server's waits and memory on a large project, against their goals: a module of
10,000 lines in a project of 500 modules, driven over pipes as an editor drives it. The memory
is measured twice: with the document open, and after an action that reads the project.

lsp_speed.py PROGRAM [--runs N]: prints each figure (median and 99th percentile of N runs)
and exits with 1 when one misses its goal. Times include the pipes and this script's own
JSON work, so they are an upper bound of the server's."""
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 200

GOALS = {  # seconds
    "code actions at a line (median)": 0.005,
    "code actions at a field's line (median)": 0.005,
    "resolve (median)": 0.020,
    "one-character change (median)": 0.001,
    "start to initialize answered (median)": 0.050,
    "burst of 1,000 changes, then an answer": 1.0,
}


def make_project(root, size=10000, modules=500):
    """500 modules, the first of 10,000 lines: procedures with bodies, and one empty at the end."""
    lines = ["Attribute VB_Name = \"Big\"", "Option Explicit", "Private mCount As Long", ""]
    n = 0
    while len(lines) < size - 10:
        lines += ["Public Function F%d(ByVal a As Long) As Long" % n, "    F%d = a + %d" % (n, n),
                  "    ' a comment with caf\xe9", "End Function", ""]
        n += 1
    lines += ["Public Sub Empty(ByVal x As Integer)", "End Sub"]
    big = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(root, "Big.bas"), "w", encoding="cp1252", newline="") as f:
        f.write(big)
    vbp = ["Type=Exe", "Module=Big; Big.bas"]
    total = len(big)
    for i in range(modules - 1):
        text = ("Attribute VB_Name = \"M%d\"\r\nOption Explicit\r\n\r\nPublic Sub S%d()\r\n"
                "    Debug.Print %d\r\nEnd Sub\r\n" % (i, i, i))
        with open(os.path.join(root, "M%d.bas" % i), "w", newline="") as f:
            f.write(text)
        total += len(text)
        vbp.append("Module=M%d; M%d.bas" % (i, i))
    with open(os.path.join(root, "Big.vbp"), "w", newline="") as f:
        f.write("\r\n".join(vbp) + "\r\n")
    return big, total, len(lines) - 2


class Server:
    def __init__(self, root, fixed_layout=False):
        # For the memory, without the randomised layout of the address space where setarch
        # can turn it off: where the libraries land moves a peak from one run to the next.
        fixed = (["setarch", platform.machine(), "-R"]
                 if fixed_layout and shutil.which("setarch") else [])
        self.process = subprocess.Popen(fixed + [PROGRAM, "lsp"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, cwd=root,
                                        env=dict(os.environ, STUBSMITH_HOME=root))
        self.next = 1

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def read(self):
        length = 0
        while True:
            line = self.process.stdout.readline()
            if line in (b"\r\n", b"\n"):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.process.stdout.read(length))

    def request(self, method, params):
        id = self.next
        self.next += 1
        self.send({"jsonrpc": "2.0", "id": id, "method": method, "params": params})
        while True:
            message = self.read()
            if message.get("id") == id and "method" not in message:
                return message

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def rss_kib(self, key="VmHWM"):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        self.process.wait(timeout=30)


CAPABILITIES = {"textDocument": {"codeAction": {"resolveSupport": {"properties": ["edit"]},
                                                "codeActionLiteralSupport": {"codeActionKind": {
                                                    "valueSet": ["refactor.rewrite", "source"]}},
                                                "dataSupport": True}},
                "workspace": {"workspaceEdit": {"documentChanges": True}}}


def initialize(server, root):
    return server.request("initialize", {"processId": os.getpid(), "rootUri": "file://" + root,
                                         "capabilities": CAPABILITIES})


def memory_run(root, text, empty_line):
    """The peaks of a server (bytes resident) that opens the module and is asked what an editor
    asks, before and after the project is read: the skeleton's actions and their resolves,
    then actions at a field's line (which read the project), changes and a burst of them."""
    server = Server(root, fixed_layout=True)
    initialize(server, root)
    server.notify("initialized", {})
    uri = "file://" + os.path.join(root, "Big.bas")
    server.notify("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "vb", "version": 1, "text": text}})
    at = {"textDocument": {"uri": uri},
          "range": {"start": {"line": empty_line, "character": 0},
                    "end": {"line": empty_line, "character": 0}},
          "context": {"diagnostics": []}}
    field = {"textDocument": {"uri": uri},
             "range": {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 0}},
             "context": {"diagnostics": []}}
    for _ in range(20):
        action = server.request("textDocument/codeAction", at)["result"][0]
        server.request("codeAction/resolve", action)
    document_peak = server.rss_kib() * 1024
    version = 1
    for i in range(20):
        server.request("textDocument/codeAction", field)
        version += 1
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": [
                {"range": {"start": {"line": 3, "character": 0},
                           "end": {"line": 3, "character": i % 2}}, "text": "" if i % 2 else "'"}]})
    for i in range(1000):
        version += 1
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": [
                {"range": {"start": {"line": 3, "character": 0},
                           "end": {"line": 3, "character": i % 2}}, "text": "" if i % 2 else "'"}]})
    server.request("textDocument/codeAction", field)
    peak = server.rss_kib() * 1024
    server.stop()
    return document_peak, peak


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def main():
    figures = {}
    with tempfile.TemporaryDirectory() as root:
        big, total, empty_line = make_project(root)
        uri = "file://" + os.path.join(root, "Big.bas")

        starts = []
        for _ in range(15):
            began = time.perf_counter()
            server = Server(root)
            initialize(server, root)
            starts.append(time.perf_counter() - began)
            server.stop()
        figures["start to initialize answered (median)"] = statistics.median(starts)

        server = Server(root)
        initialize(server, root)
        server.notify("initialized", {})
        server.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "vb", "version": 1, "text": big}})
        at = {"textDocument": {"uri": uri},
              "range": {"start": {"line": empty_line, "character": 0},
                        "end": {"line": empty_line, "character": 0}},
              "context": {"diagnostics": []}}
        server.request("textDocument/codeAction", at)  # the project read once
        actions, resolves = [], []
        action = None
        for _ in range(RUNS):
            began = time.perf_counter()
            answer = server.request("textDocument/codeAction", at)
            actions.append(time.perf_counter() - began)
            action = answer["result"][0]
        assert action["title"] == "Fill in the skeleton", action
        for _ in range(max(20, RUNS // 4)):
            began = time.perf_counter()
            resolved = server.request("codeAction/resolve", action)
            resolves.append(time.perf_counter() - began)
            assert "edit" in resolved["result"], resolved
        figures["code actions at a line (median)"] = statistics.median(actions)
        figures["code actions at a line (99th percentile)"] = percentile(actions, 0.99)
        figures["resolve (median)"] = statistics.median(resolves)
        figures["resolve (99th percentile)"] = percentile(resolves, 0.99)

        # A module-level field's line offers Encapsulate, which reads the project's 500
        # modules (once, then from what it keeps).
        field = {"textDocument": {"uri": uri},
                 "range": {"start": {"line": 2, "character": 0},
                           "end": {"line": 2, "character": 0}},
                 "context": {"diagnostics": []}}
        began = time.perf_counter()
        answer = server.request("textDocument/codeAction", field)
        figures["first action that reads the project"] = time.perf_counter() - began
        assert answer["result"][0]["title"] == "Encapsulate field mCount", answer
        stubs = []
        for _ in range(max(20, RUNS // 4)):
            began = time.perf_counter()
            server.request("textDocument/codeAction", field)
            stubs.append(time.perf_counter() - began)
        figures["code actions at a field's line (median)"] = statistics.median(stubs)
        figures["code actions at a field's line (99th percentile)"] = percentile(stubs, 0.99)

        # A one-character change: the change and a request after it, less the request alone.
        version = 1
        changes = []
        ping = {"textDocument": {"uri": uri},
                "range": {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 0}},
                "context": {"diagnostics": [], "only": ["source"]}}
        alone = []
        for _ in range(RUNS):
            began = time.perf_counter()
            server.request("textDocument/codeAction", ping)
            alone.append(time.perf_counter() - began)
        for i in range(RUNS):
            version += 1
            change = {"textDocument": {"uri": uri, "version": version}, "contentChanges": [
                {"range": {"start": {"line": 5000, "character": 4},
                           "end": {"line": 5000, "character": 4 + (i % 2)}},
                 "text": "" if i % 2 else "x"}]}
            began = time.perf_counter()
            server.notify("textDocument/didChange", change)
            server.request("textDocument/codeAction", ping)
            changes.append(time.perf_counter() - began)
        figures["one-character change (median)"] = max(
            0.0, statistics.median(changes) - statistics.median(alone))

        began = time.perf_counter()
        for i in range(1000):
            version += 1
            server.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version}, "contentChanges": [
                    {"range": {"start": {"line": 100 + i, "character": 0},
                               "end": {"line": 100 + i, "character": 0}}, "text": "'"}]})
        answer = server.request("textDocument/codeAction", at)
        figures["burst of 1,000 changes, then an answer"] = time.perf_counter() - began
        assert answer["result"][0]["title"] == "Fill in the skeleton"
        after = []
        for _ in range(50):
            began = time.perf_counter()
            server.request("textDocument/codeAction", at)
            after.append(time.perf_counter() - began)
        figures["code actions after the burst (median)"] = statistics.median(after)

        server.stop()
        # Memory, in runs of their own: three of the module's project, three of a project of
        # two small modules with the same requests (so that the code they run, the pages of
        # the program they bring in, some 1.5 MB, is no part of the difference), three of a
        # server with nothing open (as this figure was first taken); the medians.
        big_runs = [memory_run(root, big, empty_line) for _ in range(3)]
        document_peak = statistics.median(run[0] for run in big_runs)
        peak = statistics.median(run[1] for run in big_runs)
        idle_peaks = []
        for _ in range(3):
            idle = Server(root, fixed_layout=True)
            initialize(idle, root)
            idle_peaks.append(idle.rss_kib() * 1024)
            idle.stop()
        idle_base = statistics.median(idle_peaks)
        with tempfile.TemporaryDirectory() as small_root:
            small, _, small_empty = make_project(small_root, size=40, modules=2)
            base = statistics.median(
                memory_run(small_root, small, small_empty)[1] for _ in range(3))
        text = len(big.encode("utf-8")) + total
        figures["memory: the document open, less the idle server's"] = (
            document_peak - idle_base) / text
        figures["memory: the project read too, less the idle server's"] = (peak - idle_base) / text
        figures["memory: the project read too, less the small project's"] = (peak - base) / text

    failed = False
    for name, value in figures.items():
        if name.startswith("memory"):
            goal = 3.0 if "small project" in name else None
            shown = "%.2f times the open document and the project's module text" % value
        else:
            goal = GOALS.get(name)
            shown = "%.3f ms" % (value * 1000)
        verdict = ""
        if goal is not None:
            verdict = "  ok" if value <= goal else "  MISSED (goal %s)" % goal
            failed |= value > goal
        print("%-56s %s%s" % (name, shown, verdict))
    print("peak resident memory %.2f MB (%.2f MB before the project), idle %.2f MB, on the "
          "small project %.2f MB, texts %.2f MB" % (peak / 1e6, document_peak / 1e6,
                                                   idle_base / 1e6, base / 1e6, text / 1e6))
    return 1 if failed else 0


sys.exit(main())
