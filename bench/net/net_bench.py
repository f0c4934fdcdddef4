"""Network benchmark: our download and request queues against curl doing the same work.

Both sides are whole processes started the same way (posix_spawn, timed from the start to the
reaped exit, CPU from the exit's resource usage), against one local back end
(tests/backend/server.py) that serves them alike:
  - 50 covers of about 200 KB: bench_net_client (the download queue, ten workers) against one
    curl process with 10 parallel transfers reusing its connections, on loopback and through
    bench_delay_proxy (20 ms each way, plus a handshake's round trip for a new connection);
  - 100 sequential tenant-info requests: bench_net_client (the request queue) against one curl
    process sending the same 100 POSTs over one kept-alive connection, and one that sends
    "Connection: close" with each (each round runs ours, then both curls); and 20 of them
    through the delaying proxy against the kept-alive curl.
After the timed pairs one more untimed run of each side counts the connections the back end saw.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pairs  # noqa: E402
from local_backend import LocalBackend  # noqa: E402

COVERS = 50
REQUESTS = 100
DELAYED_REQUESTS = 20  # with latency: enough to show reuse, few enough to end in bounded time
DELAY_MS = 20
PICTURE_HOST = "pictures.olvex.example"
TENANT = "demo.olvex.example"


class Proxy:
    def __init__(self, bindir, target_port, delay_ms):
        self.proc = subprocess.Popen([os.path.join(bindir, "bench_delay_proxy"), str(target_port), str(delay_ms)],
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "port":
            raise RuntimeError("bench_delay_proxy did not start")
        self.port = int(line[1])

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def curl_covers(ca, port, outdir):
    argv = ["curl", "-sS", "--fail", "--max-time", "60", "--cacert", ca,
            "--connect-to", "%s:443:127.0.0.1:%d" % (PICTURE_HOST, port), "--parallel", "--parallel-max", "10"]
    for i in range(COVERS):
        argv += ["-o", os.path.join(outdir, "%d.png" % i), "https://%s/cover-200k-%d.png" % (PICTURE_HOST, i)]
    return argv


def curl_requests(path, ca, url, count, close):
    """One curl process, `count` POSTs in a row (curl keeps the connection unless told to close)."""
    blocks = []
    for _ in range(count):
        lines = ['url = "%s"' % url, 'cacert = "%s"' % ca, 'data-binary = ""', "max-time = 60", "fail", "silent",
                 "show-error", 'output = "/dev/null"', 'header = "User-Agent: OlvexPCClient"',
                 'header = "Remote-Host: %s"' % TENANT]
        if close:
            lines.append('header = "Connection: close"')
        blocks.append("\n".join(lines))
    with open(path, "w") as f:
        f.write("\nnext\n".join(blocks) + "\n")
    return ["curl", "--config", path]


def measured(argv, env, log):
    def run():
        wall, cpu, code = pairs.run_process(argv, env, log)
        if code != 0:
            with open(log, errors="replace") as f:
                raise RuntimeError("%s failed (exit %d): %s" % (os.path.basename(argv[0]), code, f.read()[-2000:]))
        return wall, cpu
    return run


def count_connections(backend, what, sides):
    """One more run of each side, untimed: how many connections the back end saw it open."""
    parts = []
    for name, side in sides:
        backend.clear_requests()
        side()
        requests, connections = backend.connections()
        plural = "" if connections == 1 else "s"
        parts.append("%s %d requests on %d connection%s" % (name, requests, connections, plural))
    return "%s: %s" % (what, ", ".join(parts))


def run(build_dir, source):
    bindir = os.path.join(build_dir, "bin")
    client = os.path.join(bindir, "bench_net_client")
    rows, notes, failures = [], [], []
    with tempfile.TemporaryDirectory(prefix="olvex_bench_net_") as tmp:
        state = os.path.join(tmp, "backend")
        os.makedirs(state)
        backend = LocalBackend(source, state)
        proxy = None
        try:
            proxy = Proxy(bindir, backend.port, DELAY_MS)
            base_env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                            XDG_CACHE_HOME=os.path.join(tmp, "cache"), XDG_DATA_HOME=os.path.join(tmp, "data"),
                            HOME=tmp)
            base_env.pop("OLVEX_BUILD_SETTINGS", None)
            ours_dir = os.path.join(tmp, "ours")
            curl_dir = os.path.join(tmp, "curl")
            os.makedirs(ours_dir)
            os.makedirs(curl_dir)
            log_ours = os.path.join(tmp, "ours.log")
            log_ref = os.path.join(tmp, "ref.log")

            delayed = backend.settings_through(proxy.port, os.path.join(tmp, "settings-delay.ini"))

            def covers(label, settings, port):
                env = dict(base_env, OLVEX_BUILD_SETTINGS=settings)
                ours = measured([client, "covers", str(COVERS), ours_dir], env, log_ours)
                curl = measured(curl_covers(backend.ca, port, curl_dir), env, log_ref)
                (p,) = pairs.alternate(ours, [curl])
                rows.append(pairs.Row("%d covers of 200 KB, %s" % (COVERS, label), "curl, 10 parallel, reuse",
                                      "time", 1.2, p))
                if label == "loopback":
                    notes.append(count_connections(backend, "%d covers" % COVERS, [("ours", ours), ("curl", curl)]))

            def requests(label, settings, port, count, with_close):
                env = dict(base_env, OLVEX_BUILD_SETTINGS=settings)
                ours = measured([client, "requests", str(count), "https://localhost:%d/ov-user/" % port, ours_dir],
                                env, log_ours)
                url = "https://localhost:%d/ov-user/config/get" % port
                keep = measured(curl_requests(os.path.join(tmp, "keep.cfg"), backend.ca, url, count, close=False),
                                env, log_ref)
                close = measured(curl_requests(os.path.join(tmp, "close.cfg"), backend.ca, url, count, close=True),
                                 env, log_ref)
                found = pairs.alternate(ours, [keep, close] if with_close else [keep])
                figure = "%d sequential requests, %s" % (count, label)
                # The goal is the loopback one; with latency the figure shows what reuse is worth.
                rows.append(pairs.Row(figure, "curl, keep-alive", "time", 1.3 if with_close else None, found[0]))
                if with_close:
                    rows.append(pairs.Row(figure, "curl, Connection: close", "time", None, found[1]))
                    notes.append(count_connections(backend, figure, [("ours", ours), ("curl keep-alive", keep)]))

            delay = "%d ms each way" % DELAY_MS
            for what, figure in (
                    ("covers, loopback", lambda: covers("loopback", backend.settings, backend.port)),
                    ("covers, " + delay, lambda: covers(delay, delayed, proxy.port)),
                    ("requests, loopback",
                     lambda: requests("loopback", backend.settings, backend.port, REQUESTS, True)),
                    ("requests, " + delay, lambda: requests(delay, delayed, proxy.port, DELAYED_REQUESTS, False))):
                try:
                    figure()
                except RuntimeError as e:  # a side that failed: the others still run
                    failures.append("%s: %s" % (what, e))
        finally:
            if proxy is not None:
                proxy.stop()
            backend.stop()
    return rows, notes, failures


def main():
    import argparse
    import json
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    a = ap.parse_args()
    src = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    rows, notes, failures = run(os.path.abspath(a.build_dir), src)
    for r in rows:
        sys.stdout.write(json.dumps({"figure": r.figure, "reference": r.reference, "kind": r.kind,
                                     "goal": r.goal, "pairs": r.pairs}) + "\n")
    for n in notes:
        sys.stdout.write(json.dumps({"note": n}) + "\n")
    sys.stdout.write(json.dumps({"check": "every download and request succeeded", "passed": not failures,
                                 "detail": "; ".join(failures)}) + "\n")
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
