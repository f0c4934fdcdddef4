"""The world of one road run: a private X server without a window manager, the local back end,
the IM broker and the program itself (release build, Qt's xcb platform, a private HOME), driven
by real X input (xdotool) and read back by window titles, by the toolkit's registry over the
program's test socket, and by screenshots compared by region.

Everything a run makes lives in one temporary folder; `Road.close()` ends what it started, by
process id.
"""

import argparse
import contextlib
import json
import os
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import urllib.request

SCREEN = (1280, 800)
DEMO_TENANT = "demo.olvex.example"
PHONE = "13800138000"
PASSWORD = "Olvex#2024"
PASSWORD_MD5 = "cf99e642c2c5a30eae841df74a95c6be"
HOST_CLASS = 8123456703      # sample class b3003, entered as host from its card
GUEST_CLASS = 8123456701     # sample class b3001, joined as guest by number
GENERATED_CLASSES = 112      # with the 8 sample classes of the tenant: 120 cards


class StepFailed(AssertionError):
    pass


class ProgramEnded(OSError):
    pass


def _wait_file(path, proc, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            with open(path) as f:
                return f.read()
        if proc.poll() is not None:
            raise RuntimeError("%s ended before it was ready (exit %s)" % (what, proc.returncode))
        time.sleep(0.05)
    raise RuntimeError("%s not ready within %d s" % (what, timeout))


_uids = []


def _fresh_uid():
    """A user id no account uses, distinct per run of this process and between processes."""
    uid = 40000 + (os.getpid() % 4000) * 4 + len(_uids)
    _uids.append(uid)
    return uid


class Road:
    def _user_folders(self):
        """The program's HOME, runtime, temporary and console folders, owned by its user. Run as
        root (a build machine's container), the program runs as a user id of its own: the live
        console is ended by name among the user's processes, so no other test's program ends
        this one's console, nor this one another's; and the product never runs as root."""
        self.uid = _fresh_uid() if os.geteuid() == 0 else None
        self.console_dir = os.path.join(self.dir, "console")
        for d in (self.home, self.runtime, self.tmp, self.console_dir):
            os.makedirs(d, mode=0o700, exist_ok=True)
            if self.uid is not None:
                os.chown(d, self.uid, self.uid)
        os.chmod(self.dir, 0o711)

    def __init__(self, program, source, artifacts, name):
        self.program = program
        self.source = source
        self.name = name
        self.artifacts = os.path.join(artifacts, name)
        os.makedirs(self.artifacts, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix="olvex-road-")  # short: it holds sockets
        self.state = os.path.join(self.dir, "backend")
        self.home = os.path.join(self.dir, "home")
        self.runtime = os.path.join(self.dir, "run")
        self.tmp = os.path.join(self.dir, "tmp")
        os.makedirs(self.state, mode=0o700, exist_ok=True)
        self._user_folders()
        self.procs = []          # started by us, ended in close()
        self.app = None
        self.copies = []         # further copies of the program
        self.steps = []          # (name, seconds)
        self.display = None
        self.cmdlines = set()    # command lines seen of the program's processes and children
        self._watching = True
        self._watcher = threading.Thread(target=self._watch_command_lines, daemon=True)
        self._start_x()
        self._start_backend()
        self._start_broker()

    def companion(self, name):
        """A second user on the same back end and broker, as on a second computer: an X server, a
        profile, runtime folder and program of its own. Closed with the world."""
        c = Road.__new__(Road)
        c.__dict__.update({k: v for k, v in self.__dict__.items()
                           if k in ("program", "source", "port", "ssl", "broker_port", "state",
                                    "backend", "broker")})
        c.name = "%s-%s" % (self.name, name)
        c.artifacts = os.path.join(self.artifacts, name)
        os.makedirs(c.artifacts, exist_ok=True)
        c.dir = os.path.join(self.dir, name)
        c.home, c.runtime, c.tmp = (os.path.join(c.dir, d) for d in ("home", "run", "tmp"))
        c._user_folders()
        c.procs, c.app, c.copies, c.steps, c.cmdlines = [], None, [], [], set()
        c._watching = True
        c._watcher = threading.Thread(target=c._watch_command_lines, daemon=True)
        c._start_x()
        self.companions = getattr(self, "companions", []) + [c]
        return c

    # --- the world ------------------------------------------------------------------------

    def _spawn(self, args, log, env=None, preexec_fn=None):
        out = open(os.path.join(self.dir, log), "ab")
        p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                             env=env, start_new_session=True, preexec_fn=preexec_fn)
        out.close()
        self.procs.append(p)
        return p

    def _start_x(self):
        r, w = os.pipe()
        log = open(os.path.join(self.dir, "xvfb.log"), "wb")
        p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN,
                              "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=log, start_new_session=True)
        log.close()
        os.close(w)
        self.procs.append(p)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise RuntimeError("Xvfb gave no display number")
        self.display = ":" + number.decode().strip()

    def _start_service(self, script, ready_name, what):
        """Starts a script of tests/backend on a free port in the state folder; returns its port."""
        ready = os.path.join(self.state, ready_name)
        p = self._spawn(["python3", "-u", os.path.join(self.source, "tests/backend", script),
                         "--port", "0", "--state-dir", self.state, "--ready-file", ready,
                         "--parent-pid", str(os.getpid())], script.replace(".py", ".log"))
        return p, int(_wait_file(ready, p, what).split()[0])

    def _start_backend(self):
        self.backend, self.port = self._start_service("server.py", "ready", "the back end")
        # The program's user reads the settings file and the CA it names (test keys only).
        os.chmod(self.state, 0o755)
        for name in ("settings.ini", "ca.pem"):
            os.chmod(os.path.join(self.state, name), 0o644)
        self.ssl = ssl.create_default_context(cafile=os.path.join(self.state, "ca.pem"))

    def _start_broker(self):
        self.broker, self.broker_port = self._start_service("broker.py", "broker-ready", "the IM broker")

    def backend_call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request("https://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, context=self.ssl, timeout=15) as r:
            return json.loads(r.read() or b"null")

    def script(self, *specs):
        return self.backend_call("POST", "/__control/script", list(specs))

    def requests(self):
        """The back end's record: (method, path) in the order received."""
        return self.backend_call("GET", "/__control/requests")["requests"]

    def request_paths(self):
        return [r["path"].split("?")[0] for r in self.requests()]

    def follow_chat(self):
        """Has the back end follow the broker as its own user, so that what was said in each group
        is on record (`chat_record`)."""
        if not self.backend_call("POST", "/__control/im-broker", {"port": self.broker_port, "state_dir": self.state})["ok"]:
            raise RuntimeError("the back end could not follow the IM broker")

    def chat_record(self):
        """group -> the messages the broker carried in it, oldest first."""
        return self.backend_call("GET", "/__control/chat")["groups"]

    # --- the program ----------------------------------------------------------------------

    def env(self):
        e = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_RUNTIME_DIR": self.runtime,
            "TMPDIR": self.tmp,
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            # No session bus: no keyring, and no bus started on the X server's behalf.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/olvex-bus",
            "OLVEX_BUILD_SETTINGS": os.path.join(self.state, "settings.ini"),
            "OLVEX_IM_BROKER": "127.0.0.1:%d" % self.broker_port,
            "OLVEX_TEST_QUERY_SOCKET": os.path.join(self.runtime, "road-query"),
            # The stand-in live console the program starts keeps its record here.
            "OLVEX_CONSOLE_RECORD": os.path.join(self.console_dir, "console.record"),
        }
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if k in os.environ:
                e[k] = os.environ[k]
        return e

    def start_program(self, query=True, preexec_fn=None, extra_env=None):
        env = dict(self.env(), **(extra_env or {}))
        if not query:
            env.pop("OLVEX_TEST_QUERY_SOCKET")
        n = len(self.copies) + (self.app is not None)
        uid = self.uid

        def as_its_user():
            if preexec_fn is not None:
                preexec_fn()
            if uid is not None:
                os.setgroups([])
                os.setgid(uid)
                os.setuid(uid)
        p = self._spawn([self.program], "program-%d.log" % n, env, as_its_user)
        if self.app is None:
            self.app = p
            if not self._watcher.is_alive():
                self._watcher.start()
        else:
            self.copies.append(p)
        return p

    def descendants(self):
        """Process ids of the programs started here and of every process under them."""
        roots = {p.pid for p in [self.app] + self.copies if p is not None}
        parents = {}
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % pid) as f:
                    parents[int(pid)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
        out = []
        for pid in parents:
            q, depth = pid, 0
            while q not in roots and q in parents and depth < 20:
                q, depth = parents[q], depth + 1
            if q in roots:
                out.append(pid)
        return out

    def _watch_command_lines(self):
        """Samples, every 0.2 s, the command lines of the program's processes and their children."""
        while self._watching:
            for pid in self.descendants():
                try:
                    with open("/proc/%d/cmdline" % pid, "rb") as f:
                        line = f.read().decode(errors="replace")
                except OSError:
                    continue
                if line:
                    self.cmdlines.add(line)
            time.sleep(0.2)

    def command_lines(self):
        return sorted(self.cmdlines)

    def query(self, line, timeout=5):
        path = os.path.join(self.runtime, "road-query")
        deadline = time.monotonic() + timeout
        while True:
            try:
                with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                    s.settimeout(timeout)
                    s.connect(path)
                    s.sendall(line.encode() + b"\n")
                    data = b""
                    while not data.endswith(b"\n"):
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        data += chunk
                return json.loads(data)
            except (OSError, ValueError):
                if self.app is not None and self.app.poll() is not None:
                    raise ProgramEnded("the program ended (exit %s)" % self.app.returncode)
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def windows(self):
        return self.query("windows")

    def window(self, cls, visible=True):
        for w in self.windows():
            if w["class"] == cls and (not visible or w["visible"]):
                return w
        return None

    def boxes(self):
        try:
            return [w for w in self.windows() if w["class"] == "#box"]
        except ProgramEnded:
            return []

    def controls(self, cls, part=""):
        w = self.window(cls)
        if w is None:
            return []
        out = self.query("controls %d %s" % (w["handle"], part))
        return out if isinstance(out, list) else []

    def control(self, cls, name):
        for c in self.controls(cls, name):
            if c["name"] == name:
                return c
        return None

    # --- waiting and input ----------------------------------------------------------------

    def wait(self, what, probe, timeout=20, interval=0.1):
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = probe()
            except ProgramEnded as e:
                raise StepFailed("%s: %s while waiting" % (what, e))
            if value:
                return value
            if time.monotonic() > deadline:
                raise StepFailed("%s: not within %g s" % (what, timeout))
            time.sleep(interval)

    def xdo(self, *args, check=True):
        out = subprocess.run(["xdotool"] + [str(a) for a in args], env={"DISPLAY": self.display,
                                                                         "PATH": os.environ.get("PATH", "")},
                             check=check, timeout=30, capture_output=True, text=True)
        return out.stdout

    def x_windows_named(self, text):
        """X windows whose title holds text (as the X server has it)."""
        return self.xdo("search", "--onlyvisible", "--name", text, check=False).split()

    def x_geometry(self, window):
        shell = dict(line.split("=", 1) for line in
                     self.xdo("getwindowgeometry", "--shell", window).split() if "=" in line)
        return int(shell["X"]), int(shell["Y"]), int(shell["WIDTH"]), int(shell["HEIGHT"])

    def click_at(self, x, y):
        self.xdo("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdo("click", 1)

    @staticmethod
    def centre(rect):
        return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)

    def click_control(self, cls, name, timeout=10):
        c = self.wait("%s %s on screen" % (cls, name),
                      lambda: (lambda c: c if c and c["visible"] and c["enabled"] and c["rect"][2] > c["rect"][0]
                                 else None)(self.control(cls, name)),
                      timeout)
        self.click_at(*self.centre(c["rect"]))
        return c

    def type_into(self, cls, name, text):
        self.click_control(cls, name)
        self.wait("%s %s focused" % (cls, name), lambda: (self.control(cls, name) or {}).get("focused"), 5)
        self.xdo("key", "ctrl+a")
        self.xdo("type", "--delay", 15, text)
        want = len(text)
        self.wait("%s %s holds the text" % (cls, name),
                  lambda: (lambda c: c.get("length", len(c.get("text", ""))) == want)(self.control(cls, name) or {}), 5)

    def key(self, *keys):
        self.xdo("key", *keys)

    def answer_box(self, text_part, key="Return", timeout=20):
        """Waits for a message box whose text holds text_part and answers it from the keyboard."""
        box = self.wait("a box saying %r" % text_part,
                        lambda: next((b for b in self.boxes() if text_part in b.get("text", "")), None), timeout)
        x, y = self.centre(box["rect"])
        self.xdo("mousemove", "--sync", x, y)  # no window manager: the keyboard goes where the pointer is
        self.key(key)
        self.wait("the box %r gone" % text_part,
                  lambda: not any(text_part in b.get("text", "") for b in self.boxes()), 10)
        return box

    # --- screenshots, compared by region ------------------------------------------------

    def shot(self, label):
        path = os.path.join(self.artifacts, "%02d-%s.png" % (len(self.steps), label))
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    @staticmethod
    def region_colour(path, rect):
        """The mean colour (r, g, b) of a screen rectangle of a screenshot."""
        l, t, r, b = rect
        if r <= l or b <= t:
            raise StepFailed("an empty rectangle %s" % (rect,))
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                              "-scale", "1x1!", "-format", "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]",
                              "info:"], capture_output=True, text=True, timeout=30, check=True)
        return tuple(int(v) for v in out.stdout.split())

    @staticmethod
    def region_spread(path, rect):
        """The standard deviation of a rectangle's grey levels (0: one flat colour)."""
        l, t, r, b = rect
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                              "-colorspace", "Gray", "-format", "%[fx:standard_deviation*255]", "info:"],
                             capture_output=True, text=True, timeout=30, check=True)
        return float(out.stdout)

    # --- steps ---------------------------------------------------------------------------

    @contextlib.contextmanager
    def step(self, name):
        start = time.monotonic()
        try:
            yield
        except Exception as e:
            path = self.shot("FAILED-" + name.replace(" ", "_"))
            raise StepFailed("road %s, step %r failed: %s\n  screenshot: %s\n  run folder: %s" %
                             (self.name, name, e, path, self.dir)) from e
        finally:
            self.steps.append((name, time.monotonic() - start))

    def wait_end(self, proc=None, timeout=20):
        proc = proc or self.app
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed("the program did not end within %d s" % timeout)

    # --- what the program left ------------------------------------------------------------

    def program_files(self):
        """Every file under the program's HOME, runtime and temporary folders and the console's."""
        out = []
        for root in (self.home, self.runtime, self.tmp, self.console_dir):
            for dirpath, _, names in os.walk(root):
                out += [os.path.join(dirpath, n) for n in names]
        return sorted(out)

    def program_log(self, n=0):
        with open(os.path.join(self.dir, "program-%d.log" % n), "rb") as f:
            return f.read().decode(errors="replace")

    def close(self, keep=False):
        self._watching = False
        for c in getattr(self, "companions", []):
            c.close(keep=True)  # its folder is inside this one
        for p in reversed(self.procs):
            if p.poll() is None:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(p.pid, signal.SIGTERM)
        for p in self.procs:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(p.pid, signal.SIGKILL)
                p.wait(5)
        if not keep:
            subprocess.run(["rm", "-rf", self.dir])


def _end_by_exception(signum, frame):
    raise SystemExit(128 + signum)


def parse_args():
    """The road's own arguments; the rest goes to unittest. A SIGTERM (ctest at its timeout) or
    SIGHUP unwinds the run like an error, so that each Road.close() still ends what it started:
    its processes run in sessions of their own and would outlive the harness."""
    signal.signal(signal.SIGTERM, _end_by_exception)
    signal.signal(signal.SIGHUP, _end_by_exception)
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--artifacts", required=True)
    return parser.parse_known_args()
