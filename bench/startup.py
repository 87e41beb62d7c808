#!/usr/bin/env python3
"""Times the desktop program from its start to the wizard shown, next to a bare Qt dialog on
the same machine in the same run, and reports the wizard's resident memory. The runs of the
two alternate, several times each (--runs, 15 by default), and the median counts. A ratio
above the limit (1.5 by default) is a failure (exit status 1).

"Shown" is what a user waits for: from the moment the process is started to the end of the
first paint of its window (the wizard's with its page, and its preview with --preview), which
the program reads on the system's monotonic clock and prints. The end of the process, which
takes the windows down, is not part of it; the whole run is reported beside it.

    bench/startup.py build-rel/bench/bench_startup [--limit 1.5] [--runs N] [--preview]

Without a display the programs run on Qt's offscreen platform. With --preview the wizard
starts with its preview shown, as a user who left it open has it.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(program, args, env):
    """Seconds from the start to the window painted, seconds of the whole run, and the rest of
    what the program printed (its memory)."""
    start = time.monotonic_ns()
    out = subprocess.run([program, *args], env=env, check=True, capture_output=True,
                         text=True, timeout=60).stdout
    end = time.monotonic_ns()
    shown, _, memory = out.strip().partition(" ")
    if not shown.startswith("shown="):
        raise RuntimeError(f"{program} {' '.join(args)} printed {out!r}")
    return (int(shown[len("shown="):]) - start) / 1e9, (end - start) / 1e9, memory


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    program, rest = argv[1], argv[2:]
    limit, runs = 1.5, 15
    preview = "--preview" in rest
    if preview:
        rest.remove("--preview")
    for flag in ("--limit", "--runs"):
        if flag in rest:
            i = rest.index(flag)
            value = rest[i + 1]
            del rest[i:i + 2]
            limit, runs = (float(value), runs) if flag == "--limit" else (limit, int(value))
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    with tempfile.TemporaryDirectory() as home:
        env["STUBSMITH_HOME"] = home
        env["STUBSMITH_WINDIR"] = home
        # The user's Qt settings, where the wizard finds whether its preview is shown.
        env["XDG_CONFIG_HOME"] = home
        os.makedirs(os.path.join(home, "stubsmith"), exist_ok=True)
        with open(os.path.join(home, "stubsmith", "Stubsmith.conf"), "w") as settings:
            settings.write(f"[wizard]\npreviewShown={'true' if preview else 'false'}\n")
        # One run of each first, so that neither pays for a cold disk cache.
        run(program, [], env)
        run(program, ["--bare"], env)
        wizard, bare, wizard_whole, bare_whole, memory = [], [], [], [], ""
        for _ in range(runs):
            seconds, whole, memory = run(program, [], env)
            wizard.append(seconds)
            wizard_whole.append(whole)
            seconds, whole, _ = run(program, ["--bare"], env)
            bare.append(seconds)
            bare_whole.append(whole)
    t_wizard, t_bare = statistics.median(wizard), statistics.median(bare)
    ratio = t_wizard / t_bare
    whole_wizard, whole_bare = statistics.median(wizard_whole), statistics.median(bare_whole)
    verdict = "ok" if ratio <= limit else "TOO SLOW"
    platform = env.get("QT_QPA_PLATFORM") or "xcb"
    shown = ", preview shown" if preview else ""
    print(f"start to shown ({platform}{shown}, median of {runs}): wizard {t_wizard * 1000:7.1f} ms, "
          f"bare dialog {t_bare * 1000:7.1f} ms, ratio {ratio:4.2f}  {verdict}")
    print(f"whole run, to the end of the process: wizard {whole_wizard * 1000:7.1f} ms, bare dialog "
          f"{whole_bare * 1000:7.1f} ms, ratio {whole_wizard / whole_bare:4.2f}")
    print(f"wizard shown, memory: {memory}")
    return 1 if ratio > limit else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
