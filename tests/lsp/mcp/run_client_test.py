#!/usr/bin/env python3
"""Runs the SDK client's test of the agent tools: mcp_client_test.mjs with Node.js; exit status
77 (skipped) when Node.js or the pinned SDK (scripts/setup.sh installs it) is missing."""
import os
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
if not shutil.which("node") or not os.path.isdir(
        os.path.join(here, "node_modules", "@modelcontextprotocol", "sdk")):
    print("Node.js or @modelcontextprotocol/sdk is missing (scripts/setup.sh installs them)")
    sys.exit(77)
sys.exit(subprocess.run(["node", os.path.join(here, "mcp_client_test.mjs")] + sys.argv[1:],
                        timeout=240).returncode)
