#!/usr/bin/env python3
"""The road benchmark: the whole road of tests/road once (its wall time and each step's share,
as notes), the program's peak resident memory along it against a minimal Qt window's, and the
CPU time the program uses while it sits idle in a class as host (the chat pane with its history
shown, a second user in the class, the live console connected) against a minimal Qt window on the
same X server over the same time, in alternating windows after a warm-up one.

  road_bench.py BUILD_DIR
"""
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "road"))
import pairs  # noqa: E402
import road  # noqa: E402
import roadlib  # noqa: E402

WINDOW_S = float(os.environ.get("OLVEX_BENCH_IDLE_SECONDS", "20"))
IDLE_PAIRS = 3           # 3 windows of 20 s each side: 60 s of idle in all


def emit(obj):
    sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
    sys.stdout.flush()


# The program's own threads carry the program's name; told apart by the call each one waits in.
WAITS = {"230": "IPC thread (10 ms sleep)", "35": "IPC thread (10 ms sleep)",
         "7": "unnamed thread in poll (IM library)", "271": "unnamed thread in poll (IM library)",
         "232": "unnamed thread in epoll (nanomsg)", "281": "unnamed thread in epoll (nanomsg)"}


_labels = {}  # (pid, tid): a label once told, kept (a thread caught running waits in nothing)


def thread_label(pid, tid, comm):
    if tid == str(pid):
        return "UI thread"
    if (pid, tid) in _labels:
        return _labels[pid, tid]
    try:
        with open("/proc/%d/comm" % pid) as f:
            if comm != f.read().strip():
                return comm
        with open("/proc/%d/task/%s/syscall" % (pid, tid)) as f:
            wait = WAITS.get(f.read().split()[0])
    except (OSError, IndexError):
        return comm
    if wait is None:
        return "other unnamed thread"
    _labels[pid, tid] = wait
    return wait


def thread_cpu_ns(pid):
    """CPU time of each live thread of a process (ns, from the scheduler's own account, finer than
    clock ticks) and the times it was put on a CPU (its wakes), by thread id: (label, ns, runs)."""
    out = {}
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        try:
            with open("%s/%s/schedstat" % (base, tid)) as f:
                fields = f.read().split()
            with open("%s/%s/comm" % (base, tid)) as f:
                out[tid] = (thread_label(pid, tid, f.read().strip()), int(fields[0]), int(fields[2]))
        except (OSError, ValueError):
            continue
    return out


def cpu_ms(pid):
    return sum(ns for _, ns, _ in thread_cpu_ns(pid).values()) / 1e6


def peak_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def window(pid, by_thread=None, wakes=None):
    start = thread_cpu_ns(pid)
    time.sleep(WINDOW_S)
    end = thread_cpu_ns(pid)
    used = 0.0
    for tid, (name, ns, runs) in end.items():
        before = start.get(tid, (name, 0, 0))
        delta = (ns - before[1]) / 1e6
        used += delta
        if by_thread is not None:
            by_thread[name] = by_thread.get(name, 0.0) + delta
        if wakes is not None:
            wakes[name] = wakes.get(name, 0) + runs - before[2]
    return used


def console_up(record):
    """The last console started has bound its socket and not ended."""
    starts = [i for i, l in enumerate(record) if l == "started"]
    last = record[starts[-1]:] if starts else []
    return any(l.startswith("bound") for l in last) and not any(l.startswith("exit") for l in last)


class Idle:
    """The road's extension that measures once the console is connected."""

    def __init__(self, build):
        self.build = build
        self.pairs = []
        self.minimal_peak = 0.0
        self.by_thread = {}
        self.wakes = {}

    def __call__(self, r):
        r.wait("the console running and bound", lambda: console_up(road.console_record(r)), 15)
        time.sleep(2.0)  # what the entry started settles
        minimal = subprocess.Popen([os.path.join(self.build, "bin", "bench_minimal_window")],
                                   env=dict(r.env(), OLVEX_TEST_QUERY_SOCKET=""), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        r.procs.append(minimal)
        time.sleep(2.0)
        try:
            for round_ in range(IDLE_PAIRS + 1):
                ours = window(r.app.pid, *((self.by_thread, self.wakes) if round_ > 0 else ()))
                ref = window(minimal.pid)
                if round_ > 0:
                    self.pairs.append([ours, None, ref, None])
            self.minimal_peak = peak_mib(minimal.pid)
        finally:
            minimal.terminate()
            minimal.wait(5)


def main():
    build = os.path.abspath(sys.argv[1])
    program = os.path.join(build, "bin", "olvex-interact")
    artifacts = os.path.join(build, "artifacts", "bench-road")
    idle = Idle(build)
    road.ROAD_EXTENSIONS.append(("host", idle))
    r = roadlib.Road(program, SOURCE, artifacts, "bench")
    peak = [0.0]
    ok = False
    try:
        def sample_peak():
            while r.app is None or r.app.poll() is None:
                if r.app is not None:
                    try:
                        peak[0] = max(peak[0], peak_mib(r.app.pid))
                    except OSError:
                        pass
                time.sleep(0.2)
        import threading
        threading.Thread(target=sample_peak, daemon=True).start()
        road.walk(r)
        ok = True
    finally:
        r.close(keep=not ok)
    steps = [(n, s) for n, s in r.steps if n != "Idle"]
    total = sum(s for _, s in steps)
    emit({"note": "road: %.1f s wall (without the idle measurement); per step: %s" %
          (total, ", ".join("%s %.1f s (%.0f %%)" % (n, s, 100 * s / total) for n, s in steps))})
    emit({"figure": "idle in a class as host, CPU ms per %g s window (%d windows each side: %g s; faces "
                    "animating in the chat shown, console connected)" % (WINDOW_S, IDLE_PAIRS, WINDOW_S * IDLE_PAIRS),
          "reference": "minimal Qt window", "kind": "time", "goal": 2.0, "pairs": idle.pairs})
    if idle.pairs:
        ours = [p[0] for p in idle.pairs]
        emit({"note": "idle in the class, CPU per %g s window: ours %s ms (median %.1f, %.2f %% of one core), "
                      "minimal Qt window %s ms" % (
                          WINDOW_S, " / ".join("%.1f" % v for v in ours), statistics.median(ours),
                          100 * statistics.median(ours) / (WINDOW_S * 1000),
                          " / ".join("%.1f" % p[2] for p in idle.pairs))})
    spent = sum(idle.by_thread.values()) or 1.0
    emit({"note": "idle in the class, the program's CPU by thread: %s" % ", ".join(
        "%s %.0f %% (%.1f ms per window, %.0f wakes/s)" % (
            n, 100 * v / spent, v / max(1, len(idle.pairs)), idle.wakes.get(n, 0) / (WINDOW_S * max(1, len(idle.pairs))))
        for n, v in sorted(idle.by_thread.items(), key=lambda kv: -kv[1]) if v / spent >= 0.01)})
    emit({"figure": "peak resident along the road", "reference": "minimal Qt window", "kind": "memory",
          "goal": None, "pairs": [[peak[0], None, idle.minimal_peak, None]]})
    emit({"check": "the road ran to its end", "passed": ok})


if __name__ == "__main__":
    main()
