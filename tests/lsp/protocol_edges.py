#!/usr/bin/env python3
"""The language server's edges over real pipes: framing that lies, messages over the limit,
end of input, a client that goes away."""
import json
import os
import subprocess
import sys
import time

PROGRAM = sys.argv[1]


def frame(message):
    body = json.dumps(message).encode() if not isinstance(message, bytes) else message
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(id, method, params=None):
    message = {"jsonrpc": "2.0", "id": id, "method": method}
    if params is not None:
        message["params"] = params
    return frame(message)


def notify(method, params=None):
    message = {"jsonrpc": "2.0", "method": method}
    if params is not None:
        message["params"] = params
    return frame(message)


START = request(1, "initialize", {"capabilities": {}}) + notify("initialized", {})
STOP = request(99, "shutdown") + notify("exit")


def read_messages(data):
    messages = []
    while data:
        header, _, rest = data.partition(b"\r\n\r\n")
        length = int(header.split(b":")[1])
        messages.append(json.loads(rest[:length]))
        data = rest[length:]
    return messages


def run(data, timeout=60):
    done = subprocess.run([PROGRAM, "lsp"], input=data, capture_output=True, timeout=timeout)
    return done.returncode, read_messages(done.stdout), done.stderr.decode()


failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(what + (": " + detail if detail else ""))


# A Content-Length shorter than the body: the body cut there is no JSON (a parse error is
# answered), the rest fails as the next header (one line on standard error), and the next
# Content-Length is found.
body = json.dumps({"jsonrpc": "2.0", "id": 2, "method": "no/such"}).encode()
status, messages, err = run(START + b"Content-Length: 10\r\n\r\n" + body + request(3, "x") + STOP)
check("short length: status", status == 0, str(status))
check("short length: parse error", any(m.get("error", {}).get("code") == -32700 for m in messages))
check("short length: the next message", any(m.get("id") == 3 for m in messages), str(messages))
check("short length: one line on standard error", err.count("\n") == 1, err)

# A Content-Length longer than the body: the server waits for the rest, and ends quietly at
# the end of the input.
status, messages, err = run(START + b"Content-Length: 500\r\n\r\n" + body)
check("long length: status", status == 1, str(status))
check("long length: quiet", err == "", err)
check("long length: initialize answered", any(m.get("id") == 1 for m in messages))

# A message larger than the limit (128 MiB): one line on standard error, and the server goes on.
big = b"Content-Length: %d\r\n\r\n" % (128 * 2**20 + 1) + b" " * (128 * 2**20 + 1)
status, messages, err = run(START + big + request(4, "no/such") + STOP, timeout=120)
check("large message: status", status == 0, str(status))
check("large message: one line", err.count("\n") == 1 and "limit" in err, err)
check("large message: goes on", any(m.get("id") == 4 for m in messages), str(messages))

# End of input at once, and in the middle of a header.
for data in (b"", START + b"Content-Len"):
    status, messages, err = run(data)
    check("end of input %r: status 1" % data[-11:], status == 1, str(status))
    check("end of input %r: quiet" % data[-11:], err == "", err)

# A client that stops reading: the server's write fails, and it ends quietly instead of dying
# of the signal.
server = subprocess.Popen([PROGRAM, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
server.stdout.close()
try:
    server.stdin.write(START + request(5, "no/such"))
    server.stdin.flush()
    time.sleep(0.2)
    server.stdin.write(request(6, "no/such"))
    server.stdin.close()
except BrokenPipeError:
    pass
status = server.wait(timeout=30)
err = server.stderr.read().decode()
check("broken pipe: ends with 1, not a signal", status == 1, str(status))
check("broken pipe: quiet", err == "", err)

# Cancellation of a request that waits behind others, over a pipe: all sent at once.
status, messages, err = run(START + request(7, "shutdown") +
                            notify("$/cancelRequest", {"id": 7}) + request(8, "shutdown") +
                            notify("exit"))
answers = {m.get("id"): m for m in messages if "id" in m}
check("cancel: 7 answered", 7 in answers)
check("cancel: 8 answered", 8 in answers and "result" in answers[8])

if failures:
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1)
print("all protocol edges held")
