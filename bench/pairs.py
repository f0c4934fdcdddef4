"""What every benchmark shares: whole processes timed from outside, alternating pairs, and the
one table bench/run.sh prints.

A row is one figure: our side against a reference doing the same work, measured in pairs
(ours, reference, ours, reference, ...) after one discarded warm-up pair. Each pair gives one
ratio (ours / reference); the table shows the median ratio and its spread (min-max) and, for
times, the median CPU time beside the median wall time and the median of the pairs' CPU ratios.
"""
import os
import statistics
import time

# Measured pairs per figure (one more runs first as the discarded warm-up); the table prints n.
PAIRS = int(os.environ.get("OLVEX_BENCH_PAIRS", "11"))


class Row:
    def __init__(self, figure, reference, kind, goal, pairs, unit="ms"):
        self.figure = figure          # what is measured, ours
        self.reference = reference    # what it is compared with
        self.kind = kind              # "time" (wall + CPU) or "memory"
        self.goal = goal              # the largest median ratio that meets the goal; None: none
        self.pairs = pairs            # [[ours, ours_cpu, ref, ref_cpu], ...] (CPU None for memory)
        self.unit = unit

    def ratios(self):
        return [p[0] / p[2] for p in self.pairs if p[2] > 0]

    def met(self):
        if self.goal is None:
            return "-"
        r = self.ratios()
        return "yes" if r and statistics.median(r) <= self.goal else "NO"


def run_process(argv, env, log_path, timeout=120.0):
    """Starts argv as a whole process and waits for it (blocking, no polling). Returns
    (wall ms, CPU ms of the process and its children, exit status)."""
    fd = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_DUP2, fd, 1), (os.POSIX_SPAWN_DUP2, fd, 2)]
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
    os.close(fd)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e6
    cpu = (usage.ru_utime + usage.ru_stime) * 1000.0
    return wall, cpu, os.waitstatus_to_exitcode(status)


def alternate(ours, references, pairs=PAIRS):
    """Runs ours(), then each reference() in turn, pairs + 1 times; drops the first round.
    Each callable returns (value, cpu). Returns one pair list per reference."""
    out = [[] for _ in references]
    for round_ in range(pairs + 1):
        mine = ours()
        theirs = [ref() for ref in references]
        if round_ == 0:
            continue
        for i, t in enumerate(theirs):
            out[i].append([mine[0], mine[1], t[0], t[1]])
    return out


def _value(v, cpu, row):
    if row.kind == "memory":
        return "%.1f MiB" % v
    text = "%.1f ms" % v
    if cpu is not None:
        text += " (cpu %.1f)" % cpu
    return text


def print_table(rows, checks, out):
    """The table: one line per figure, then the checks (name, passed, detail)."""
    header = ("figure", "ours (median)", "reference (median)", "ratio median (min-max)", "cpu ratio", "goal",
              "met")
    lines = []
    for row in rows:
        ours = statistics.median(p[0] for p in row.pairs)
        ref = statistics.median(p[2] for p in row.pairs)
        cpu_ours = cpu_ref = None
        if row.kind == "time" and all(p[1] is not None for p in row.pairs):
            cpu_ours = statistics.median(p[1] for p in row.pairs)
            cpu_ref = statistics.median(p[3] for p in row.pairs)
        r = row.ratios()
        ratio = "%.2f (%.2f-%.2f) n=%d" % (statistics.median(r), min(r), max(r), len(r)) if r else "-"
        cpu_ratio = "-"
        if cpu_ours is not None:
            cpu_ratio = "%.2f" % statistics.median(p[1] / p[3] for p in row.pairs if p[3])
        goal = "<= %.2f" % row.goal if row.goal is not None else "-"
        lines.append((row.figure, _value(ours, cpu_ours, row),
                      "%s: %s" % (row.reference, _value(ref, cpu_ref, row)), ratio, cpu_ratio, goal, row.met()))
    widths = [max(len(h), *(len(l[i]) for l in lines)) if lines else len(h) for i, h in enumerate(header)]
    fmt = "  ".join("%%-%ds" % w for w in widths)
    out.write(fmt % header + "\n")
    out.write("  ".join("-" * w for w in widths) + "\n")
    for l in lines:
        out.write(fmt % l + "\n")
    for name, passed, detail in checks:
        out.write("check: %s: %s%s\n" % (name, "passed" if passed else "FAILED",
                                         " (%s)" % detail if detail else ""))
