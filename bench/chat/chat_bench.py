"""Chat benchmark: the history pane against a plain QTextEdit, and one live message at 5,000
bubbles against one at 50.

  - 5,000 history messages (every fifth with a face), in 100 pages of 50 as the request worker
    posts them, taken in and shown by the pane (bench_chat history, a whole process on the
    offscreen platform) against the same 5,000 texts appended to a plain QTextEdit and shown
    (bench_chat floor), in alternating pairs; the peak resident memory of both from the same runs.
  - One live message added, laid out, scrolled to and drawn, in a pane of 5,000 bubbles and in
    one of 50, alternately in one process, 100 of each.
  - The CPU time the face animations take: a pane with 100 animated faces in view (90 different
    pictures) shown for 10 s, against the same pane hidden for 10 s (its faces paused), in turns
    in one process after a warm-up pair, on a private X server at 100 % and at 200 %; the goal
    is absolute, under 5 % of one core.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pairs  # noqa: E402

MESSAGES = 5000
LIVE_ROUNDS = 100
FACE_WINDOW_S = 10
FACE_PAIRS = 4
FACE_GOAL_SHARE = 0.05  # of one core


def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")


def side(client, mode, env, log, peaks):
    def run():
        wall, cpu, code = pairs.run_process([client, mode, str(MESSAGES)], env, log)
        with open(log, errors="replace") as f:
            text = f.read()
        if code != 0:
            raise RuntimeError("%s %s failed (exit %d): %s" % (os.path.basename(client), mode, code, text[-2000:]))
        peaks.append(next(json.loads(l)["peak_kb"] / 1024.0 for l in text.splitlines() if l.startswith("{")))
        return wall, cpu
    return run


def faces(client, env, scale):
    """The face animations' CPU at one scale, on a private X server (what drawing on screen costs,
    the flush to the server included)."""
    x_env = dict(env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24 -nolisten tcp",
                          client, "faces", str(FACE_WINDOW_S), str(FACE_PAIRS + 1)], env=x_env, capture_output=True,
                         text=True, timeout=2 * FACE_WINDOW_S * (FACE_PAIRS + 1) + 120)
    lines = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")][1:]  # the first warms up
    if out.returncode != 0 or not lines:
        return ["faces at %d00 %%: exit %d %s" % (scale, out.returncode, out.stderr[-1000:])]
    at = "at %d00 %%" % scale
    budget = FACE_GOAL_SHARE * FACE_WINDOW_S * 1000
    animated = [l["animated_cpu_ms"] for l in lines]
    hidden = [l["hidden_cpu_ms"] for l in lines]
    emit({"figure": "face animations %s: 100 faces in view, CPU per %d s" % (at, FACE_WINDOW_S),
          "reference": "the same pane hidden (faces paused)", "kind": "time", "goal": None,
          "pairs": [[a, a, h, h] for a, h in zip(animated, hidden)]})
    emit({"figure": "face animations %s: 100 faces in view, CPU per %d s" % (at, FACE_WINDOW_S),
          "reference": "%g %% of one core" % (100 * FACE_GOAL_SHARE), "kind": "time", "goal": 1.0,
          "pairs": [[a, a, budget, budget] for a in animated]})

    def share(values):
        v = [100.0 * x / (FACE_WINDOW_S * 1000) for x in values]
        return "%.2f %% (%.2f-%.2f)" % (statistics.median(v), min(v), max(v))
    emit({"note": "chat face animations %s, of one core, median (min-max) over %d windows of %d s: 100 faces in view "
                  "%s, the pane hidden %s, the animations alone (in view - hidden) %s; %.0f paints a second in view" %
                  (at, len(lines), FACE_WINDOW_S, share(animated), share(hidden),
                   share(a - h for a, h in zip(animated, hidden)),
                   statistics.median(l["paints_shown"] for l in lines) / FACE_WINDOW_S)})
    # What is measured must be what is meant: every picture animating in view, none hidden.
    emit({"check": "face animations %s drawn in view and paused hidden" % at,
          "passed": all(l["running_shown"] >= 90 and l["paints_shown"] > 0 and l["running_hidden"] == 0 and
                        l["paints_hidden"] == 0 for l in lines),
          "detail": "running in view %d, hidden %d" % (min(l["running_shown"] for l in lines),
                                                       max(l["running_hidden"] for l in lines))})
    median = statistics.median(animated)
    emit({"check": "face animations %s with 100 faces in view under %g %% of one core" % (at, 100 * FACE_GOAL_SHARE),
          "passed": median < budget, "detail": "median %.2f %%" % (100.0 * median / (FACE_WINDOW_S * 1000))})
    return []


def main():
    build = os.path.abspath(sys.argv[1])
    client = os.path.join(build, "bin", "bench_chat")
    failures = []
    with tempfile.TemporaryDirectory(prefix="olvex_bench_chat_") as tmp:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                   HOME=tmp, QT_QPA_PLATFORM="offscreen")
        ours_peak, floor_peak = [], []
        try:
            (p,) = pairs.alternate(side(client, "history", env, os.path.join(tmp, "ours.log"), ours_peak),
                                   [side(client, "floor", env, os.path.join(tmp, "floor.log"), floor_peak)])
            emit({"figure": "chat history: %d messages (100 pages, faces) taken in and shown" % MESSAGES,
                  "reference": "plain QTextEdit, the same texts appended", "kind": "time", "goal": 1.5, "pairs": p})
            mem = [[o, None, f, None] for o, f in zip(ours_peak[1:], floor_peak[1:])]
            emit({"figure": "chat history: peak resident with %d messages" % MESSAGES,
                  "reference": "plain QTextEdit", "kind": "memory", "goal": None, "pairs": mem})
            peak = statistics.median(o for o, _, _, _ in mem)
            emit({"check": "chat history peak resident under 150 MiB", "passed": peak < 150,
                  "detail": "median %.1f MiB" % peak})
        except RuntimeError as e:
            failures.append("history: %s" % e)

        out = subprocess.run([client, "live", str(LIVE_ROUNDS + 1)], env=env, capture_output=True, text=True,
                             timeout=300)
        lines = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")][1:]  # the first warms up
        if out.returncode != 0 or not lines:
            failures.append("live: exit %d %s" % (out.returncode, out.stderr[-1000:]))
        else:
            p = [[l["at_5000_ms"], None, l["at_50_ms"], None] for l in lines]
            emit({"figure": "one live message at 5,000 bubbles", "reference": "at 50 bubbles", "kind": "time",
                  "goal": 1.0, "pairs": p})
            at5000 = statistics.median(l["at_5000_ms"] for l in lines)
            emit({"check": "one live message at 5,000 bubbles under 5 ms (median of %d)" % len(lines),
                  "passed": at5000 < 5.0, "detail": "median %.2f ms" % at5000})
        for scale in (1, 2):
            failures += faces(client, env, scale)
    emit({"check": "the chat benchmark ran", "passed": not failures, "detail": "; ".join(failures)})
    return 0


if __name__ == "__main__":
    sys.exit(main())
