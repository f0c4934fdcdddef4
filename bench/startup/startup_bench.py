#!/usr/bin/env python3
"""Start-up benchmark: the program against a minimal Qt Widgets program showing one window
(bench_minimal_window), in alternating pairs, both started the same way (posix_spawn).

Under Xvfb with Qt's xcb platform and a session bus (run it inside dbus-run-session), the time
runs from the spawn to the first drawn frame of a window of the program, as the X server sees
it: bench_x_observer reports the window's first rendering through the DAMAGE extension (the
frame the user sees; later than Qt's Show event, the map and the Expose). Two starts:
  - first run (no tenant chosen): the tenant window;
  - tenant chosen (init.ini names the sample tenant, the local back end answers): the login
    window, left idle until 10 s after the spawn; peak resident (VmHWM) and private resident
    (Private_Dirty of smaps_rollup) are read at the first frame and at the 10 s.
Any window of the program mapped besides the first fails the check (a flash of a second first
window, or a message box). Beside these, the offscreen figure: spawn to the program's
"olvex-shown TenantsWnd" line (the minimal program's "olvex-shown MinimalWindow"), i.e. Qt's
Show event on the offscreen platform, where nothing is drawn for anyone to see.
CPU time is that of the process's threads up to the frame (schedstat).

Prints one JSON line per figure, per check and per note (threads and libraries of the
login-window runs), from which bench/run.sh makes the table.
Usage: startup_bench.py BUILD_DIR
"""
import json
import os
import queue
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pairs  # noqa: E402
from local_backend import LocalBackend  # noqa: E402

IDLE_SECONDS = float(os.environ.get("OLVEX_BENCH_IDLE_SECONDS", "10"))
AFTER_FRAME_SECONDS = 0.5   # the tenant-window start is watched this long after its frame
RUN_TIMEOUT = 30.0
SETTLE_SECONDS = 0.2        # between runs, for the server to tidy the last one's windows
TENANT = "demo.olvex.example"


def cpu_ms(pid):
    """CPU time of the process's live threads so far (schedstat: nanoseconds on the CPU)."""
    total = 0
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
    except OSError:
        pass
    return total / 1e6


def memory_mib(pid):
    """(peak resident, private dirty resident) in MiB. Private clean pages are left out: a page
    of a library counts as private only while no other process maps it, so that figure moves
    with whatever else runs on the machine; dirty private pages are the process's own."""
    peak = private = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Private_Dirty:"):
                private += int(line.split()[1])
    return peak / 1024.0, private / 1024.0


def shape(pid):
    """(threads, shared libraries mapped): what the process has set up so far."""
    threads = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("Threads:"):
                threads = int(line.split()[1])
    libraries = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            path = line.split()[-1]
            if ".so" in os.path.basename(path):
                libraries.add(path)
    return threads, len(libraries)


class Events:
    """One queue for everything a run waits on: observer lines, stderr lines, process exits."""

    def __init__(self):
        self.q = queue.Queue()

    def follow(self, stream, tag):
        def read():
            for raw in iter(stream.readline, b""):
                self.q.put((tag, time.monotonic_ns(), raw.decode("utf-8", "replace").rstrip("\n")))
        threading.Thread(target=read, daemon=True).start()

    def reap(self, pid):
        def wait():
            _, status, _ = os.wait4(pid, 0)
            self.q.put(("exit", time.monotonic_ns(), (pid, status)))
        threading.Thread(target=wait, daemon=True).start()

    def get(self, deadline_ns):
        left = (deadline_ns - time.monotonic_ns()) / 1e9
        if left <= 0:
            return None
        try:
            return self.q.get(timeout=left)
        except queue.Empty:
            return None

    def drain(self):
        while True:
            try:
                self.q.get_nowait()
            except queue.Empty:
                return


class Display:
    """A private Xvfb and the observer watching it."""

    def __init__(self, bindir, events):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp"], pass_fds=(write_fd,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.observer = subprocess.Popen([os.path.join(bindir, "bench_x_observer")],
                                         env=dict(os.environ, DISPLAY=self.name),
                                         stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        if self.observer.stdout.readline().strip() != b"ready":
            raise RuntimeError("bench_x_observer did not start")
        events.follow(self.observer.stdout, "x")

    def stop(self):
        for p in (self.observer, self.xvfb):
            p.terminate()
            p.wait(timeout=10)


def spawn(argv, env, events, stderr_lines, log=os.devnull):
    fd = None
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600),
               (os.POSIX_SPAWN_DUP2, 1, 2)]
    if stderr_lines:
        read_fd, fd = os.pipe()
        actions.append((os.POSIX_SPAWN_DUP2, fd, 2))
        actions.append((os.POSIX_SPAWN_CLOSE, read_fd))
    start = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    if stderr_lines:
        os.close(fd)
        events.follow(os.fdopen(read_fd, "rb"), "err")
    events.reap(pid)
    return start, pid


def end(pid, events):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    deadline = time.monotonic_ns() + int(10e9)
    while True:
        e = events.get(deadline)
        if e is None or (e[0] == "exit" and e[2][0] == pid):
            break
    time.sleep(SETTLE_SECONDS)
    events.drain()


def tail(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()[-1500:]
    except OSError:
        return ""


def xcb_run(argv, env, events, watch_seconds):
    """Spawn to first frame under xcb. Returns a dict of the figures and the mapped windows."""
    events.drain()
    log = os.path.join(env["HOME"], "last-run.log")
    start, pid = spawn(argv, env, events, stderr_lines=False, log=log)
    mapped = []          # (window, size) in map order, of this process
    result = {"mapped": mapped}
    try:
        deadline = start + int(RUN_TIMEOUT * 1e9)
        while "frame_ms" not in result:
            e = events.get(deadline)
            if e is None:
                raise RuntimeError("%s drew no window within %.0f s: %s" % (argv[0], RUN_TIMEOUT, tail(log)))
            tag, _, data = e
            if tag == "exit" and data[0] == pid:
                raise RuntimeError("%s ended before drawing (status %d): %s" % (argv[0], data[1], tail(log)))
            if tag != "x":
                continue
            f = data.split()
            if f[0] == "map" and int(f[3]) in (pid, 0):
                mapped.append((f[1], f[4]))
            elif f[0] == "damage" and any(f[1] == w for w, _ in mapped):
                result["frame_ms"] = (int(f[2]) - start) / 1e6
                result["cpu_ms"] = cpu_ms(pid)
                result["peak_frame"], result["private_frame"] = memory_mib(pid)
                result["threads_frame"], result["libraries_frame"] = shape(pid)
        # Watch the rest of the time for any other window being mapped.
        deadline = (start + int(watch_seconds * 1e9) if watch_seconds > AFTER_FRAME_SECONDS
                    else time.monotonic_ns() + int(AFTER_FRAME_SECONDS * 1e9))
        while True:
            e = events.get(deadline)
            if e is None:
                break
            tag, _, data = e
            if tag == "exit" and data[0] == pid:
                raise RuntimeError("%s ended while idle (status %d): %s" % (argv[0], data[1], tail(log)))
            if tag == "x":
                f = data.split()
                if f[0] == "map" and int(f[3]) in (pid, 0):
                    mapped.append((f[1], f[4]))
        result["peak_idle"], result["private_idle"] = memory_mib(pid)
        result["threads_idle"], result["libraries_idle"] = shape(pid)
    finally:
        end(pid, events)
    return result


def offscreen_run(argv, env, events, wanted):
    events.drain()
    start, pid = spawn(argv, env, events, stderr_lines=True)
    try:
        deadline = start + int(RUN_TIMEOUT * 1e9)
        while True:
            e = events.get(deadline)
            if e is None:
                raise RuntimeError("%s did not show %s" % (argv[0], wanted))
            tag, t, data = e
            if tag == "exit" and data[0] == pid:
                raise RuntimeError("%s ended before showing %s" % (argv[0], wanted))
            if tag == "err" and data.strip() == "olvex-shown " + wanted:
                return (t - start) / 1e6, cpu_ms(pid)
    finally:
        end(pid, events)


def program_copy(bindir, source, folder, tenant_ini):
    """The program in a private folder of its own, so that nothing it keeps beside itself (the
    settings files of older builds) touches the build folder."""
    os.makedirs(folder)
    program = os.path.join(folder, "olvex-interact")
    shutil.copy2(os.path.join(bindir, "olvex-interact"), program)
    for name in os.listdir(bindir):  # the modules shipped beside the program
        if name.endswith(".so"):
            shutil.copy2(os.path.join(bindir, name), folder)
    os.symlink(os.path.join(source, "skin"), os.path.join(folder, "skin"))
    if tenant_ini:
        with open(os.path.join(folder, "init.ini"), "w", encoding="utf-8") as f:
            f.write(tenant_ini)
    # Written back before the runs, as an installed program is: the page cache of a file just
    # written stays dirty until write-back, and its mapped pages would count as private dirty
    # memory of every process that maps them (1.3 MiB for the executable alone).
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            write_back(path)
    return program


def write_back(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def project_version(source):
    with open(os.path.join(source, "CMakeLists.txt")) as f:
        return re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", f.read()).group(1)


def emit(obj):
    sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def row(figure, kind, goal, p):
    emit({"figure": figure, "reference": "minimal Qt program", "kind": kind, "goal": goal, "pairs": p})


def main():
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    args = ap.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("startup_bench.py: no session bus; run it inside dbus-run-session")
    bindir = os.path.join(os.path.abspath(args.build_dir), "bin")
    source = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    minimal = [os.path.join(bindir, "bench_minimal_window")]
    write_back(minimal[0])  # freshly linked, perhaps: the same footing as the program's copy
    events = Events()

    with tempfile.TemporaryDirectory(prefix="olvex_bench_startup_") as tmp:
        tenant_ini = "[companyinfo]\ndomain=%s\n" % TENANT
        first_run = [program_copy(bindir, source, os.path.join(tmp, "first-run"), None)]
        chosen = [program_copy(bindir, source, os.path.join(tmp, "chosen"), tenant_ini)]
        state = os.path.join(tmp, "backend")
        os.makedirs(state)
        backend = LocalBackend(source, state)
        # The back end offers this very version: no update to offer, as for a user up to date.
        backend.set_version(project_version(source))
        display = Display(bindir, events)
        runtime_count = [0]

        def env_for(platform, config):
            runtime_count[0] += 1
            runtime = os.path.join(tmp, "run-%d" % runtime_count[0])  # a fresh one: no stale socket
            os.makedirs(runtime, mode=0o700)
            env = dict(os.environ, QT_QPA_PLATFORM=platform, HOME=tmp, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(tmp, config), XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                       XDG_DATA_HOME=os.path.join(tmp, "data"), OLVEX_REPORT_SHOWN="1",
                       OLVEX_BUILD_SETTINGS=os.path.join(state, "settings.ini"))
            if platform == "xcb":
                env["DISPLAY"] = display.name
            else:
                env.pop("DISPLAY", None)
            return env

        # The chosen tenant, wherever the program keeps its settings files.
        chosen_config = os.path.join(tmp, "config-chosen", "olvex_interact")
        os.makedirs(chosen_config)
        with open(os.path.join(chosen_config, "init.ini"), "w", encoding="utf-8") as f:
            f.write(tenant_ini)

        extra_windows = []

        def xcb(argv, config, seconds, keep):
            def run():
                r = xcb_run(argv, env_for("xcb", config), events, seconds)
                if len(r["mapped"]) > 1:
                    extra_windows.append("%s mapped %d windows (sizes %s)" % (
                        os.path.basename(argv[0]), len(r["mapped"]), ", ".join(s for _, s in r["mapped"])))
                keep.append(r)
                return r["frame_ms"], r["cpu_ms"]
            return run

        def first_run_xcb():
            (p,) = pairs.alternate(xcb(first_run, "config-first", 0, []), [xcb(minimal, "config-first", 0, [])])
            row("start-up to first frame, xcb, tenant window", "time", 1.3, p)

        def login_window_xcb():
            ours_idle, ref_idle = [], []
            (p,) = pairs.alternate(xcb(chosen, "config-chosen", IDLE_SECONDS, ours_idle),
                                   [xcb(minimal, "config-chosen", IDLE_SECONDS, ref_idle)])
            row("start-up to first frame, xcb, login window", "time", 1.3, p)
            # The memory rows come from the same runs (the warm-up dropped as for the times).
            idle = "after %g s" % IDLE_SECONDS
            for key, figure, goal in (("peak_frame", "peak resident at first frame", None),
                                      ("private_frame", "private dirty resident at first frame", None),
                                      ("peak_idle", "peak resident " + idle, 1.4),
                                      ("private_idle", "private dirty resident " + idle, 1.4)):
                row(figure + ", login window", "memory", goal,
                    [[o[key], None, r[key], None] for o, r in zip(ours_idle[1:], ref_idle[1:])])

            def median(runs, key):
                return statistics.median(r[key] for r in runs[1:])
            for moment, at in (("at the first frame", "frame"), (idle, "idle")):
                emit({"note": "login window %s (median): ours %d threads, %d libraries mapped; minimal Qt "
                              "program %d threads, %d libraries" % (
                                  moment, median(ours_idle, "threads_" + at), median(ours_idle, "libraries_" + at),
                                  median(ref_idle, "threads_" + at), median(ref_idle, "libraries_" + at))})

        def first_run_offscreen():
            def offscreen(argv, wanted):
                return lambda: offscreen_run(argv, env_for("offscreen", "config-first"), events, wanted)
            (p,) = pairs.alternate(offscreen(first_run, "TenantsWnd"), [offscreen(minimal, "MinimalWindow")])
            row("start-up to Show, offscreen, tenant window", "time", None, p)

        failures = []
        try:
            for what, figure in (("first run, xcb", first_run_xcb), ("login window, xcb", login_window_xcb),
                                 ("first run, offscreen", first_run_offscreen)):
                try:
                    figure()
                except RuntimeError as e:  # a start that failed: the others still run
                    failures.append("%s: %s" % (what, e))
        finally:
            display.stop()
            backend.stop()
        emit({"check": "every start-up drew its window", "passed": not failures, "detail": "; ".join(failures)})
        emit({"check": "no window mapped besides the first (xcb)", "passed": not extra_windows,
              "detail": "; ".join(sorted(set(extra_windows)))})
    return 0


if __name__ == "__main__":
    sys.exit(main())
