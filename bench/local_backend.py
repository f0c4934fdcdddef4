"""The local back end (tests/backend/server.py) on a free port, for one benchmark."""
import json
import os
import re
import ssl
import subprocess
import sys
import time
import urllib.request


class LocalBackend:
    def __init__(self, source, state, extra=()):
        self.state = state
        ready = os.path.join(state, "ready")
        log = open(os.path.join(state, "server.log"), "w")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(source, "tests", "backend", "server.py"), "--port", "0",
             "--state-dir", state, "--ready-file", ready, "--quiet", "--parent-pid", str(os.getpid())] + list(extra),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        log.close()
        deadline = time.monotonic() + 30
        while not (os.path.exists(ready) and os.path.getsize(ready) > 0):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the local back end did not start: see " + os.path.join(state, "server.log"))
            time.sleep(0.05)
        with open(ready) as f:
            self.port = int(f.read().split()[0])
        self.ca = os.path.join(state, "ca.pem")
        self.settings = os.path.join(state, "settings.ini")

    def settings_through(self, port, path):
        """A copy of the settings file that sends the HTTPS traffic to `port` instead."""
        with open(self.settings) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(re.sub(r":%d\b" % self.port, ":%d" % port, text))
        return path

    def control(self, method, path, body=None):
        ctx = ssl.create_default_context(cafile=self.ca)
        req = urllib.request.Request("https://127.0.0.1:%d/__control/%s" % (self.port, path), method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, context=ctx, timeout=15) as reply:
            return json.loads(reply.read() or b"{}")

    def set_version(self, version):
        """The version that the update check offers."""
        self.control("POST", "sample", {"version": version, "forcedupdate": 0})

    def clear_requests(self):
        self.control("POST", "clear-requests", {})

    def connections(self):
        """(requests, distinct connections) received since the last clear_requests()."""
        got = self.control("GET", "requests").get("requests", [])
        return len(got), len({r.get("connection") for r in got})

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(timeout=10)
