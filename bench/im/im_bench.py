#!/usr/bin/env python3
"""IM benchmark: 10,000 chat messages from one client to another through the IM broker
(Mosquitto on loopback, tests/backend/broker.py), against the broker's own command-line tools
moving the same payloads in the same run.

  - ours: bench_im throughput (the program's IM wrapper builds each message's JSON and sends it
    with the IM library; a second copy of the library receives, and its callback reads each
    message as the wrapper does), from the first send to the last arrival;
  - reference: mosquitto_sub (QoS 1, MQTT 5, ending after 10,000 messages) and mosquitto_pub -l
    (QoS 1, MQTT 5) fed with the very payloads the library puts on the wire, from the start of
    mosquitto_pub to the end of both; the CPU of both tools against the CPU of our process;
  - in alternating pairs after one discarded warm-up pair, a fresh group for every run.
Then, as a note, the send-to-receive latency of 1,000 messages sent one after the other
(goal: median under 2 ms), and the start of mosquitto_pub alone, which the reference includes.
Usage: im_bench.py BUILD_DIR
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pairs  # noqa: E402

SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
MESSAGES = 10000
LATENCY_MESSAGES = 1000
APP_ID = "1400000001"
TEACHER, STUDENT = "u-100001", "u-100002"


class Broker:
    def __init__(self, state):
        ready = os.path.join(state, "broker-ready")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "tests", "backend", "broker.py"), "--port", "0",
             "--state-dir", state, "--ready-file", ready, "--parent-pid", str(os.getpid())],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not (os.path.exists(ready) and os.path.getsize(ready) > 0):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the IM broker did not start: see " + os.path.join(state, "broker.log"))
            time.sleep(0.05)
        with open(ready) as f:
            self.port = int(f.read().split()[0])
        self.sig = {}
        with open(os.path.join(state, "im-users.tsv"), encoding="utf-8") as f:
            for line in f:
                uid, sig, _ = line.rstrip("\n").split("\t")
                self.sig[uid] = sig

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def spawn(argv, stdin_path=None, env=None):
    stdin = os.open(stdin_path or os.devnull, os.O_RDONLY)
    null = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, null, 1)]
    pid = os.posix_spawnp(argv[0], argv, env or os.environ, file_actions=actions)
    os.close(stdin)
    os.close(null)
    return pid


def reap(pid):
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), (usage.ru_utime + usage.ru_stime) * 1000.0


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: im_bench.py BUILD_DIR")
    bench_im = os.path.join(os.path.abspath(sys.argv[1]), "bin", "bench_im")
    with tempfile.TemporaryDirectory(prefix="olvex_bench_im_") as tmp:
        broker = Broker(tmp)
        try:
            run(bench_im, tmp, broker)
        finally:
            broker.stop()


def run(bench_im, tmp, broker):
    env = dict(os.environ, OLVEX_IM_BROKER="127.0.0.1:%d" % broker.port, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
               QT_QPA_PLATFORM="offscreen")
    counter = [0]

    def group():
        counter[0] += 1
        return "bench%d%d" % (os.getpid(), counter[0])

    def bench(mode, n):
        out = subprocess.run([bench_im, tmp, group(), mode, str(n)], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            raise RuntimeError("bench_im %s failed (%d): %s" % (mode, out.returncode, out.stderr[-2000:]))
        return out.stdout

    payloads = os.path.join(tmp, "payloads.txt")
    with open(payloads, "w", encoding="utf-8") as f:
        f.write(bench("payloads", MESSAGES))

    def ours():
        got = json.loads(bench("throughput", MESSAGES).strip().splitlines()[-1])
        return got["wall"], got["cpu"]

    def tool(name, user):
        return [name, "-h", "127.0.0.1", "-p", str(broker.port), "-V", "5", "-q", "1", "-u", user,
                "-P", broker.sig[user]]

    def reference():
        g = group()
        sub = spawn(tool("mosquitto_sub", STUDENT) + ["-t", "olvex-im/%s/g/%s/msg/+" % (APP_ID, g),
                                                     "-C", str(MESSAGES), "-W", "60"])
        time.sleep(0.3)  # its connection and subscription (a few ms on loopback)
        start = time.perf_counter_ns()
        pub = spawn(tool("mosquitto_pub", TEACHER) + ["-t", "olvex-im/%s/g/%s/msg/%s" % (APP_ID, g, TEACHER), "-l"],
                    stdin_path=payloads)
        pub_status, pub_cpu = reap(pub)
        sub_status, sub_cpu = reap(sub)
        wall = (time.perf_counter_ns() - start) / 1e6
        if pub_status != 0 or sub_status != 0:
            raise RuntimeError("mosquitto_pub %d / mosquitto_sub %d" % (pub_status, sub_status))
        return wall, pub_cpu + sub_cpu

    (measured,) = pairs.alternate(ours, [reference])
    sys.stdout.write(json.dumps({
        "figure": "IM: %d messages, one client to another through the broker (IM library, the wrapper's JSON)"
                  % MESSAGES,
        "reference": "mosquitto_pub -l / mosquitto_sub, same payloads, QoS 1",
        "kind": "time", "goal": 1.5, "pairs": measured}, ensure_ascii=False) + "\n")
    per_second = [MESSAGES / (p[0] / 1000.0) for p in measured]
    sys.stdout.write(json.dumps({"note": "IM throughput: median %.0f messages/s through the library (%.0f with the "
                                         "broker's tools)" % (statistics.median(per_second), statistics.median(
                                             MESSAGES / (p[2] / 1000.0) for p in measured))}) + "\n")

    lat = json.loads(bench("latency", LATENCY_MESSAGES).strip().splitlines()[-1])["latencies"]
    lat.sort()
    median = statistics.median(lat)
    sys.stdout.write(json.dumps({"note": "IM send-to-receive latency, %d messages one after the other: median %.3f ms, "
                                         "p90 %.3f ms, max %.3f ms (goal: median under 2 ms: %s)" % (
                                             len(lat), median, lat[int(len(lat) * 0.9)], lat[-1],
                                             "met" if median < 2.0 else "NOT met")}) + "\n")

    starts = []
    for _ in range(5):
        t = time.perf_counter_ns()
        status, _ = reap(spawn(tool("mosquitto_pub", TEACHER) + ["-t", "olvex-im/%s/g/start/msg/%s" % (APP_ID, TEACHER),
                                                                 "-n"]))
        starts.append((time.perf_counter_ns() - t) / 1e6)
        if status != 0:
            raise RuntimeError("mosquitto_pub -n failed")
    sys.stdout.write(json.dumps({"note": "mosquitto_pub's own start, connection and one message (in the reference "
                                         "above): median %.1f ms" % statistics.median(starts)}) + "\n")


if __name__ == "__main__":
    main()
