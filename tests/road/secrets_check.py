"""The secrets check after a road: no token, password, password digest, user signature, meeting
account password or IM signature in any file the program left (settings, logs, pictures,
temporary and runtime files), in its own output, or on the command line of any process it
started (the live console's is allowed: it carries what the console needs)."""

import json
import os
import urllib.parse

import roadlib

CONSOLE = "OlvexLiveConsole"


def secrets(r, record):
    """name -> secret text, from the sample data and what the back end's record shows."""
    out = {
        "password": roadlib.PASSWORD,
        "password digest": roadlib.PASSWORD_MD5,
    }
    classes = json.load(open(os.path.join(r.source, "tests/backend/sample/classes.json")))["classes"]
    for c in classes:
        out["meeting password of %s" % c["busId"]] = c["zoomPwd"]
    for i in range(roadlib.GENERATED_CLASSES):
        out["meeting password of g%05d" % i] = "Gen#%d" % i
    tsv = os.path.join(r.state, "im-users.tsv")
    if os.path.exists(tsv):
        for line in open(tsv):
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 2 and len(parts[1]) >= 16:
                out["user signature of %s" % parts[0]] = parts[1]
    for q in record:
        for name, value in q.get("headers", []):
            if name.lower() == "authorization" and len(value.strip()) >= 8:
                out["token " + value.strip()[:6] + "…"] = value.strip()
    return out


def forms(text):
    seen = {text, urllib.parse.quote(text, safe=""), json.dumps(text)[1:-1]}
    return [s.encode() for s in seen if s]


def scan(r, record):
    found = []
    wanted = [(name, form) for name, text in secrets(r, record).items() for form in forms(text)]
    runs = [r] + getattr(r, "companions", [])
    places = []
    for run in runs:
        places += [(os.path.relpath(p, r.dir), p) for p in run.program_files()]
        places += [(os.path.relpath(os.path.join(run.dir, n), r.dir), os.path.join(run.dir, n))
                   for n in sorted(os.listdir(run.dir)) if n.startswith("program-")]
    for label, path in places:
        try:
            data = open(path, "rb").read()
        except OSError:
            continue
        for name, form in wanted:
            if form in data:
                found.append("%s in %s" % (name, label))
    for cmdline in sorted(set().union(*(run.command_lines() for run in runs))):
        if CONSOLE in cmdline.split("\0")[0]:
            continue
        for name, form in wanted:
            if form in cmdline.encode():
                found.append("%s on the command line %r" % (name, cmdline.replace("\0", " ")[:200]))
    return sorted(set(found))
