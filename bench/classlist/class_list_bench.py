"""Class-list benchmark: from the list request to the last of 500 covers shown, against curl
doing the same exchanges; and the times of one card rebuild and of a resize with 500 cards.

  - 500 classes (10 pages of 50) of the lab tenant of the local back end (tests/backend/server.py),
    each with a cover: bench_class_list (the class list on the offscreen platform, as a whole
    process: start, the pages one after the other, the covers on the ten download workers) against
    one curl process making the same 10 page requests and 500 cover downloads with
    --parallel --parallel-max 10 (the cover addresses given up front, so curl need not wait for
    the pages), in alternating pairs.
  - 500 cards in the window, no network: one rebuild of every card, a resize that changes the
    column count (a rebuild), and one that keeps it (the cards stay), as notes with median and
    spread.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pairs  # noqa: E402
from local_backend import LocalBackend  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from net_bench import measured  # noqa: E402  (a whole process, timed; its failure raised)

TENANT = "lab.test.olvex.example"
PHONE = "13912345678"
CLASSES = 500  # the tenant's one sample class and 499 generated ones, every one with a cover
PAGES = CLASSES // 50
PICTURE_HOST = "pictures.olvex.example"
ROUNDS = 11


def curl_config(path, ca, port, token):
    blocks = []
    common = ['cacert = "%s"' % ca, "max-time = 60", "fail", "silent", "show-error",
              'connect-to = "%s:443:127.0.0.1:%d"' % (PICTURE_HOST, port)]
    for page in range(1, PAGES + 1):
        body = json.dumps({"pageSize": "50", "pageNum": str(page), "params": {"businessId": "9"}},
                          separators=(",", ":"))
        blocks.append("\n".join(common + [
            'url = "https://localhost:%d/kpr/ov-business-api/video/launch/list"' % port,
            "data-binary = %s" % json.dumps(body), 'output = "/dev/null"',
            'header = "User-Agent: OlvexPCClient"', 'header = "Remote-Host: %s"' % TENANT,
            'header = "Authorization: %s"' % token, 'header = "Content-Type: application/json"']))
    covers = ["https://%s/covers/4001.png" % PICTURE_HOST] + [
        "https://%s/covers/gen-%d.png" % (PICTURE_HOST, n) for n in range(CLASSES - 1)]
    for i, url in enumerate(covers):
        blocks.append("\n".join(common + ['url = "%s"' % url, 'output = "%s"' % os.path.join(
            os.path.dirname(path), "curl-covers", "%d.png" % i)]))
    with open(path, "w") as f:
        f.write("\nnext\n".join(blocks) + "\n")
    return ["curl", "--parallel", "--parallel-max", "10", "--config", path]


def spread(values):
    return "median %.1f ms (%.1f-%.1f, n=%d)" % (statistics.median(values), min(values), max(values), len(values))


def run(build_dir, source):
    client = os.path.join(build_dir, "bin", "bench_class_list")
    rows, notes, failures = [], [], []
    with tempfile.TemporaryDirectory(prefix="olvex_bench_list_") as tmp:
        state = os.path.join(tmp, "backend")
        os.makedirs(state)
        os.makedirs(os.path.join(tmp, "curl-covers"))
        backend = LocalBackend(source, state)
        try:
            backend.control("POST", "sample", {"classes": CLASSES - 1})
            token = backend.control("POST", "login", {"phone": PHONE, "tenant": TENANT})["token"]
            env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                       HOME=tmp, QT_QPA_PLATFORM="offscreen", OLVEX_BUILD_SETTINGS=backend.settings)
            ours = measured([client, "load", TENANT, token, "https://localhost:%d" % backend.port, str(CLASSES)], env,
                            os.path.join(tmp, "ours.log"))
            curl = measured(curl_config(os.path.join(tmp, "curl.cfg"), backend.ca, backend.port, token), env,
                            os.path.join(tmp, "curl.log"))
            try:
                (p,) = pairs.alternate(ours, [curl])
                rows.append(pairs.Row("class list: request to the last of %d covers shown" % CLASSES,
                                      "curl, %d pages + %d covers, 10 parallel" % (PAGES, CLASSES), "time", 1.3, p))
            except RuntimeError as e:
                failures.append("load: %s" % e)

            out = subprocess.run([client, "cards", str(CLASSES), str(ROUNDS + 1)], env=env, capture_output=True,
                                 text=True, timeout=300)
            lines = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")][1:]  # the first warms up
            if out.returncode != 0 or not lines:
                failures.append("cards: exit %d %s" % (out.returncode, out.stderr[-1000:]))
            else:
                notes.append("one rebuild of %d cards: %s (goal: under 100 ms)" % (
                    CLASSES, spread([l["rebuild_ms"] for l in lines])))
                notes.append("a resize with %d cards to another column count (a rebuild): %s" % (
                    CLASSES, spread([l["resize_new_columns_ms"] for l in lines])))
                notes.append("a resize with %d cards keeping the column count (the cards stay): %s" % (
                    CLASSES, spread([l["resize_same_columns_ms"] for l in lines])))
        finally:
            backend.stop()
    return rows, notes, failures


def main():
    build = os.path.abspath(sys.argv[1])
    src = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    rows, notes, failures = run(build, src)
    for r in rows:
        sys.stdout.write(json.dumps({"figure": r.figure, "reference": r.reference, "kind": r.kind,
                                     "goal": r.goal, "pairs": r.pairs}) + "\n")
    for n in notes:
        sys.stdout.write(json.dumps({"note": n}) + "\n")
    sys.stdout.write(json.dumps({"check": "the class list showed every cover", "passed": not failures,
                                 "detail": "; ".join(failures)}) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
