#!/usr/bin/env python3
"""Start-up benchmark: the program against a minimal Qt Widgets program showing one window.

Each run starts the program on Qt's offscreen platform with OLVEX_REPORT_SHOWN=1 and measures the
time from the start of the process to its "olvex-shown <class>" line for the tenant window
(the yardstick's one window) on stderr, then reads
its peak resident memory (VmHWM) and ends it. The two programs alternate, so both see the same
machine. The program runs from a private copy of its folder (a fresh tenant choice: the tenant
window), with private config and runtime folders.

Usage: startup_bench.py BUILD_DIR [--runs N]
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = "olvex-shown "


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(argv, env, wanted, timeout=30.0):
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    try:
        deadline = start + timeout
        pending = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([proc.stderr], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                break
            chunk = os.read(proc.stderr.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                text = line.decode("utf-8", "replace")
                if text.startswith(MARKER) and text[len(MARKER):].strip() == wanted:
                    elapsed = time.monotonic() - start
                    return elapsed, peak_rss_kib(proc.pid), text[len(MARKER):].strip()
        raise RuntimeError(f"{argv[0]} did not show {wanted} (exit {proc.poll()})")
    finally:
        proc.kill()
        proc.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    ap.add_argument("--runs", type=int, default=15)
    args = ap.parse_args()
    bindir = os.path.join(os.path.abspath(args.build_dir), "bin")
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

    with tempfile.TemporaryDirectory(prefix="olvex_bench_") as tmp:
        appdir = os.path.join(tmp, "app")
        os.makedirs(appdir)
        program = os.path.join(appdir, "olvex-interact")
        shutil.copy2(os.path.join(bindir, "olvex-interact"), program)
        for name in os.listdir(bindir):  # the modules shipped beside the program
            if name.endswith(".so"):
                shutil.copy2(os.path.join(bindir, name), appdir)
        os.symlink(os.path.join(source, "skin"), os.path.join(appdir, "skin"))
        runtime = os.path.join(tmp, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", OLVEX_REPORT_SHOWN="1",
                   XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_RUNTIME_DIR=runtime,
                   HOME=tmp)
        env.pop("OLVEX_BUILD_SETTINGS", None)
        baseline = os.path.join(bindir, "bench_minimal_window")

        results = {"olvex-interact": [], "minimal": []}
        shown = {}
        # The program's first run shows the tenant window (no tenant chosen yet).
        runs = (("olvex-interact", [program], "TenantsWnd"), ("minimal", [baseline], "MinimalWindow"))
        for _, argv, wanted in runs:  # warm the file cache for both
            one_run(argv, env, wanted)
        for _ in range(args.runs):
            for key, argv, wanted in runs:
                t, rss, cls = one_run(argv, env, wanted)
                results[key].append((t, rss))
                shown[key] = cls

    med = {k: (statistics.median(t for t, _ in v) * 1000.0, statistics.median(r for _, r in v) / 1024.0)
           for k, v in results.items()}
    peak = {k: max(r for _, r in v) / 1024.0 for k, v in results.items()}
    for k in ("olvex-interact", "minimal"):
        print(f"{k:15s} first window {shown[k]:15s} median {med[k][0]:7.1f} ms   "
              f"peak RSS median {med[k][1]:6.1f} MiB (max {peak[k]:6.1f} MiB)   runs {args.runs}")
    rt = med["olvex-interact"][0] / med["minimal"][0]
    rm = med["olvex-interact"][1] / med["minimal"][1]
    print(f"ratio time {rt:.2f}x   memory {rm:.2f}x   (goal: both within 1.5x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
