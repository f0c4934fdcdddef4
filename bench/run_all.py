#!/usr/bin/env python3
"""Runs every benchmark against a release build and prints the one table (see bench/run.sh).

Each benchmark is its own process printing one JSON line per figure ({"figure", "reference",
"kind", "goal", "pairs"}), per check ({"check", "passed", "detail"}) or per note ({"note"}). A goal not met is a line
of the table; a failed check, or a benchmark that could not run, makes the exit status 1.
Usage: run_all.py BUILD_DIR [--only NAME]...   (NAME: part of a benchmark's name, e.g. "log";
only the benchmarks named run)
"""
import json
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pairs  # noqa: E402

# Lines that the session bus prints on an unprivileged machine and that say nothing here.
NOISE = ("Failed to set fd limit",)
TIMEOUT_SECONDS = 600  # per benchmark; each one's own waits are bounded well below this


def benchmarks(build):
    bindir = os.path.join(build, "bin")
    return [
        ("log writer", [os.path.join(bindir, "bench_log"), str(pairs.PAIRS)]),
        ("downloads and requests", [sys.executable, os.path.join(HERE, "net", "net_bench.py"), build]),
        ("class list", [sys.executable, os.path.join(HERE, "classlist", "class_list_bench.py"), build]),
        ("update", [sys.executable, os.path.join(HERE, "update", "update_bench.py"), build]),
        ("meeting window hook", [os.path.join(bindir, "bench_meeting_hook"), str(pairs.PAIRS)]),
        ("live console channel", [os.path.join(bindir, "bench_live"), str(pairs.PAIRS)]),
        ("chat", [sys.executable, os.path.join(HERE, "chat", "chat_bench.py"), build]),
        ("IM messages", [sys.executable, os.path.join(HERE, "im", "im_bench.py"), build]),
        ("road", [sys.executable, os.path.join(HERE, "road", "road_bench.py"), build]),
        ("start-up", ["dbus-run-session", "--", sys.executable, os.path.join(HERE, "startup", "startup_bench.py"),
                      build]),
    ]


def main():
    import argparse
    ap = argparse.ArgumentParser(usage="run_all.py BUILD_DIR [--only NAME]...")
    ap.add_argument("build_dir")
    ap.add_argument("--only", action="append", default=[], metavar="NAME")
    args = ap.parse_args()
    build = os.path.abspath(args.build_dir)
    chosen = [(n, a) for n, a in benchmarks(build) if not args.only or any(o in n for o in args.only)]
    if not chosen:
        sys.exit("run_all.py: no benchmark named %s" % ", ".join(args.only))
    rows, checks, notes = [], [], []
    began = time.monotonic()
    for name, argv in chosen:
        sys.stderr.write("bench: %s ...\n" % name)
        sys.stderr.flush()
        t = time.monotonic()
        # Its own process group, so that a benchmark out of time goes with everything it started.
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, start_new_session=True)
        try:
            out, err = proc.communicate(timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
            err += "\nbench: %s did not end within %d s" % (name, TIMEOUT_SECONDS)
        for line in out.splitlines():
            if not line.startswith("{"):
                continue
            obj = json.loads(line)
            if "note" in obj:
                notes.append(obj["note"])
            elif "check" in obj:
                checks.append((obj["check"], obj["passed"], obj.get("detail", "")))
            else:
                rows.append(pairs.Row(obj["figure"], obj["reference"], obj["kind"], obj["goal"], obj["pairs"]))
        err = "\n".join(l for l in err.splitlines() if not any(n in l for n in NOISE))
        if proc.returncode != 0:
            sys.stderr.write(err[-4000:] + "\n")
            checks.append(("%s benchmark ran" % name, False, "exit status %d" % proc.returncode))
        sys.stderr.write("bench: %s took %.0f s\n" % (name, time.monotonic() - t))
    sys.stdout.write("\n%d pairs per figure after one warm-up pair; ratio = ours / reference per pair; "
                     "times are wall (cpu) medians\n\n" % pairs.PAIRS)
    pairs.print_table(rows, checks, sys.stdout)
    for n in notes:
        sys.stdout.write("note: %s\n" % n)
    sys.stdout.write("total %.0f s\n" % (time.monotonic() - began))
    return 0 if all(passed for _, passed, _ in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
