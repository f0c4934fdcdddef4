#!/usr/bin/env python3
"""The fault table along the road, each row a scenario of its own in a fresh world.

  faults.py --program ... --source ... --artifacts DIR [--group G] [unittest args]

Rows of the back end (a fault of one kind at one request of the road; the fault answers once):
the user is told by a box that is never one of the user's own mistakes (a wrong password, an
unknown tenant, an expired login), the window stays usable, the same action again goes on
along the road, and the program ends 0 through the logout question. Other rows: a second copy
of the program at three points, SIGKILL while the settings are written, a full disk.
Outcomes are printed, one line per row.
"""

import configparser
import contextlib
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import roadlib  # noqa: E402
import road as roadsteps  # noqa: E402
from roadlib import Road, StepFailed  # noqa: E402

ARGS = None
TIMEOUT_S = 10   # the program's time-out for a JSON request

# The fault kinds, as back-end scripts.
ENVELOPE = '{"code":0,"message":"success","data":{"padding":"%s"}}' % ("x" * 64)
KINDS = {
    "stall": {"delay_ms": (TIMEOUT_S + 3) * 1000, "body": ENVELOPE},
    "reset": {"reset": True},
    "500": {"status": 500, "body": "<html><body>Internal Server Error</body></html>",
            "content_type": "text/html"},
    "nonjson": {"status": 200, "body": "<html><body>gateway says hello</body></html>",
                "content_type": "text/html"},
    "cutoff": {"status": 200, "body": ENVELOPE, "cut_off_after": 20},
}

# What a failed exchange must never be shown as.
USER_MISTAKES = ["手机号或密码错误", "手机号错误或验证码错误", "登录状态失效", "未找到该机构"]


@contextlib.contextmanager
def row_world(name):
    """A row's own world; its folder is kept when the row fails."""
    r = Road(ARGS.program, ARGS.source, ARGS.artifacts, name)
    ok = False
    try:
        yield r
        ok = True
    finally:
        r.close(keep=not ok)


def until_list(r):
    roadsteps.tenant_step(r)
    roadsteps.login_step(r)
    roadsteps.cards_step(r, want=8)


def retry_tenant(r):
    r.click_control("TenantsWnd", "confirm.btn")
    r.wait("the login window", lambda: r.window("StartWnd"), 25)


SECOND_LOGIN = "同一个手机号只能同时在同一个地方登录"


def retry_login(r):
    r.click_control("StartWnd", "login.btn")
    # A failure after the login itself leaves the phone logged in: the next login asks first.
    seen = r.wait("the class list or the question of a second login",
                  lambda: r.window("MeetingListWnd") or any(SECOND_LOGIN in b["text"] for b in r.boxes()), 25)
    if seen is True:
        r.answer_box(SECOND_LOGIN)
    roadsteps.cards_step(r, want=8)


def retry_list(r):
    tab = r.control("MeetingListWnd", "guest.host.tablayout") or {}
    button = "no.network.btn" if tab.get("cursel") == 1 else "freshen.btn"
    r.click_control("MeetingListWnd", button)
    r.wait("8 cards", lambda: len(roadsteps.cards(r)) == 8, 25)


def retry_start(r):
    roadsteps.enter_as_host_step(r)
    roadsteps.leave_step(r)


def retry_guest(r):
    if r.window("GuestJoinWnd") is None:
        roadsteps.guest_join_step(r)
    else:
        r.click_control("GuestJoinWnd", "join.meeting.btn")
        r.wait("the meeting window", lambda: roadsteps.meeting_window(r), 30)
    roadsteps.leave_step(r)


def act_tenant(r):
    r.wait("the tenant window", lambda: r.window("TenantsWnd"))
    r.type_into("TenantsWnd", "domain.richedit", roadlib.DEMO_TENANT)
    r.click_control("TenantsWnd", "confirm.btn")


def act_login(r):
    roadsteps.tenant_step(r)
    roadsteps.login_step(r)


def act_list(r):
    act_login(r)
    r.wait("the class list", lambda: r.window("MeetingListWnd"), 30)


def act_start(r):
    until_list(r)
    c = roadsteps.scroll_to_card(r, roadlib.HOST_CLASS)
    r.click_at(*Road.centre(c["rect"]))


def act_guest(r):
    until_list(r)
    roadsteps.ask_to_join_as_guest(r)


def on_login_window(r):
    return r.window("StartWnd")


def on_list(r):
    return r.window("MeetingListWnd") and r.window("StartWnd") is None


def list_filled(r):
    return r.window("MeetingListWnd") and len(roadsteps.cards(r)) == 8


def in_meeting(r):
    return roadsteps.meeting_window(r)


def nothing(r):
    pass


def login_to_list(r):
    roadsteps.login_step(r)
    roadsteps.cards_step(r, want=8)


# step -> (method, path of the faulty request, how to get there, the state after the step, how to
# go on after the fault, what to do once that state is reached)
STEPS = {
    "tenant": ("GET", "/kpr/ov-user-api-ntk/company/url/demo.olvex.example", act_tenant, on_login_window,
               retry_tenant, login_to_list),
    "token-exist": ("POST", "/ov-user/user/token/exist", act_login, on_list, retry_login, nothing),
    "login": ("POST", "/ov-user/user/login", act_login, on_list, retry_login, nothing),
    "usersig": ("POST", "/ov-vms/sig/get/usersig", act_login, on_list, retry_login, nothing),
    "userinfo": ("GET", "/ov-user/user/", act_login, on_list, retry_login, nothing),
    "list": ("POST", roadsteps.LIST_PATH, act_list, list_filled, retry_list, nothing),
    "canjoin": ("GET", "/kpr/ov-business-api/video/canJoin/b3003/9", act_start, in_meeting, retry_start,
                roadsteps.leave_step),
    "imgroup": ("POST", "/ov-vms/im/get/index", act_start, in_meeting, retry_start, roadsteps.leave_step),
    "guest": ("GET", "/kpr/ov-business-api/video/get/mettingnumb/%d" % roadlib.GUEST_CLASS, act_guest,
              in_meeting, retry_guest, roadsteps.leave_step),
}

# Steps whose failed request the road may go on without: the check for a live login elsewhere
# (without its answer the login itself goes ahead, and the back end's login decides).
MAY_GO_ON = {"token-exist"}

# Rows whose outcome is a fault of the program found by this table, reported and not yet mended:
# row -> what goes wrong. They run, and must still show the fault (a mended one fails here until
# its line goes).
KNOWN_FAULTS = {
}

OUTCOMES = []


def report(row, text):
    OUTCOMES.append((row, text))
    print("\nFAULT ROW %-22s %s" % (row, text), flush=True)


def what_user_sees(r, step, timeout, reached=None):
    """The box the fault brought up (its text), the tenant window's error line, the class list's
    error page, or ("went on", "") when the road's next state came without any of them."""
    def probe():
        boxes = r.boxes()
        if boxes:
            return ("box", boxes[0]["text"])
        if step == "tenant":
            line = r.control("TenantsWnd", "error.text") or {}
            if line.get("visible") and r.window("TenantsWnd"):
                return ("line", line.get("text", ""))
        if step == "list":
            tab = r.control("MeetingListWnd", "guest.host.tablayout") or {}
            if tab.get("cursel") == 1:
                return ("page", "the list's error page")
        if reached is not None and reached(r):
            return ("went on", "")
        return None
    return r.wait("what the user is told", probe, timeout)


def end_with_logout(r):
    if r.window("MeetingListWnd") is None:
        raise StepFailed("not on the class list at the end")
    roadsteps.logout_step(r)


def run_backend_row(test, step, kind):
    method, path, act, reached, retry, after = STEPS[step]
    row = "%s/%s" % (step, kind)
    r = Road(ARGS.program, ARGS.source, ARGS.artifacts, "fault-%s-%s" % (step, kind))
    ok = False
    try:
        spec = dict(KINDS[kind], method=method, path=path)
        r.script(spec)
        with r.step("start"):
            r.start_program()
        with r.step("to the fault"):
            act(r)
        with r.step("what the user sees"):
            how, text = what_user_sees(r, step, TIMEOUT_S + 15, reached)
            if any(m in text for m in USER_MISTAKES):
                raise StepFailed("a failed exchange shown as the user's mistake: %s %r" % (how, text))
            asked = r.request_paths().count(path)
            if how == "went on" and asked < 2 and step not in MAY_GO_ON:
                raise StepFailed("the road went on past a failed request that was not asked again")
            if how == "box":
                r.answer_box(text)
        with r.step("go on"):
            if how == "went on":
                after(r)
            else:
                retry(r)
                if after is not roadsteps.leave_step:
                    after(r)
        with r.step("logout"):
            end_with_logout(r)
        if how == "went on":
            report(row, "nothing to see: the request was asked %d time(s) and the road went on; ends 0" % asked)
        else:
            report(row, "%s %r; the same action again goes on; ends 0" % (how, text))
        ok = True
    finally:
        # A row of a known fault fails on purpose: its folder is not kept each time.
        r.close(keep=not ok and row not in KNOWN_FAULTS)


def make_backend_tests():
    for step in STEPS:
        for kind in KINDS:
            def test(self, step=step, kind=kind):
                run_backend_row(self, step, kind)
            if "%s/%s" % (step, kind) in KNOWN_FAULTS:
                test = unittest.expectedFailure(test)
            setattr(BackendFaults, "test_%s_%s" % (step.replace("-", "_"), kind), test)


class BackendFaults(unittest.TestCase):
    pass


make_backend_tests()


# --- a second copy ----------------------------------------------------------------------------

def second_copy(r, row, visible_class):
    t0 = time.monotonic()
    copy = r.start_program(query=False)
    code = r.wait_end(copy, timeout=15)
    seconds = time.monotonic() - t0
    if code != 0:
        raise StepFailed("the second copy ended with %s" % code)
    if r.app.poll() is not None:
        raise StepFailed("the first copy ended")
    w = r.wait("%s still shown" % visible_class, lambda: r.window(visible_class), 5)
    mine = [x for x in r.windows() if x["class"] == visible_class]
    if len(mine) != 1:
        raise StepFailed("%d windows of class %s" % (len(mine), visible_class))
    report(row, "the second copy ends 0 in %.2f s; the first stays with its %s shown" % (seconds, w["class"]))


class SecondCopy(unittest.TestCase):
    def run_row(self, name, before, visible_class, after):
        with row_world("copy-" + name) as r:
            with r.step("start"):
                r.start_program()
            with r.step("to the point"):
                before(r)
            with r.step("second copy"):
                second_copy(r, "second copy/" + name, visible_class)
            with r.step("go on"):
                after(r)
            with r.step("logout"):
                end_with_logout(r)

    def test_on_the_tenant_window(self):
        self.run_row("tenant", lambda r: r.wait("the tenant window", lambda: r.window("TenantsWnd")),
                     "TenantsWnd", until_list)

    def test_on_the_class_list(self):
        self.run_row("list", until_list, "MeetingListWnd", lambda r: None)

    def test_during_a_meeting(self):
        def enter(r):
            until_list(r)
            roadsteps.enter_as_host_step(r)
        self.run_row("meeting", enter, "ZPContentViewWndClass", roadsteps.leave_step)


# --- in a class: the broker stopped, the console killed -------------------------------------

def console_pids(r):
    """The live consoles this row's program started (never another test's)."""
    out = []
    for pid in r.descendants():
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip().startswith("OlvexLiveConsol"):
                    out.append(pid)
        except OSError:
            pass
    return out


class InAClass(unittest.TestCase):
    def run_row(self, name, fault, extra_env=None):
        with row_world("class-" + name) as r:
            with r.step("start"):
                r.start_program(extra_env=extra_env)
            with r.step("into the class"):
                until_list(r)
                roadsteps.enter_as_host_step(r)
            with r.step(name):
                fault(r)
            with r.step("leave"):
                roadsteps.leave_step(r)
            with r.step("logout"):
                end_with_logout(r)

    def test_broker_stopped(self):
        def fault(r):
            r.broker.terminate()
            r.broker.wait(10)
            text = "after the broker %d" % os.getpid()
            r.type_into("LiveMsgControlWnd", "send.richedit", text)
            r.click_control("LiveMsgControlWnd", "send.btn")
            time.sleep(11)  # a send completes at the latest after 10 s
            if r.app.poll() is not None:
                raise StepFailed("the program ended")
            seen = any(text in b for b in roadsteps.bubbles(r))
            boxes = [b["text"] for b in r.boxes()]
            for b in boxes:
                r.answer_box(b)
            report("broker stopped in a class", "the send: %s%s; the class goes on; leaves and ends 0" %
                   ("shown in the pane" if seen else "not shown", "; box %r" % boxes[0] if boxes else ""))
        self.run_row("broker-stopped", fault)

    def test_console_killed_after_connecting(self):
        def fault(r):
            r.wait("the go-live button (the console connected)",
                   lambda: (r.control("LivePlatform", "live.platform.btn") or {}).get("visible"), 30)
            for pid in console_pids(r):
                os.kill(pid, signal.SIGKILL)
            r.wait("the console gone", lambda: not console_pids(r), 5)
            time.sleep(1)
            roadsteps.go_live(r)
            report("console killed in a class", "the go-live button starts a console again: badge, pause and "
                   "best scale work; leaves and ends 0")
        self.run_row("console-killed", fault)

    def test_console_killed_before_it_answered(self):
        def fault(r):
            r.wait("the class's console started", lambda: console_pids(r), 15)
            if (r.control("LivePlatform", "live.platform.btn") or {}).get("visible") or \
                    not (r.control("LivePlatform", "live.platform.gif") or {}).get("visible"):
                raise StepFailed("the go-live button before the console answered, or no waiting animation")
            for pid in console_pids(r):
                os.kill(pid, signal.SIGKILL)
            r.wait("the console gone", lambda: not console_pids(r), 5)
            if any(l.startswith("bound") for l in roadsteps.console_record(r)):
                raise StepFailed("the console answered before it was killed: %s" % roadsteps.console_record(r))
            button = r.wait("the go-live button given back",
                            lambda: (lambda c: c if c and c.get("visible") else None)(
                                r.control("LivePlatform", "live.platform.btn")), 10)
            if (r.control("LivePlatform", "live.platform.gif") or {}).get("visible"):
                raise StepFailed("the waiting animation stays beside the button")
            shot = r.shot("button-back")
            if Road.region_spread(shot, button["rect"]) < 3:
                raise StepFailed("the go-live button is one flat colour (%s)" % shot)
            roadsteps.go_live(r)
            starts = [l for l in roadsteps.console_record(r) if l.startswith("options ")]
            if len(starts) != 2 or "show-after-start=1" not in starts[1]:
                raise StepFailed("not one console of the class and one of the button: %s" % starts)
            report("console killed before it answered", "the go-live button is given back; pressing it starts "
                   "a console that shows itself: badge, pause and best scale work; leaves and ends 0")
        self.run_row("console-unanswered", fault, {"OLVEX_CONSOLE_BIND_DELAY_MS": "6000"})

    def test_console_binding_late(self):
        def fault(r):
            t0 = time.monotonic()
            r.wait("the go-live button (the console connected)",
                   lambda: (r.control("LivePlatform", "live.platform.btn") or {}).get("visible"), 30)
            waited = time.monotonic() - t0
            roadsteps.go_live(r)
            report("console binding 4 s late", "the waiting animation until it connects (%.1f s), then badge, "
                   "pause and best scale work; leaves and ends 0" % waited)
        self.run_row("console-late", fault, {"OLVEX_CONSOLE_BIND_DELAY_MS": "4000"})


# --- killed while writing its settings --------------------------------------------------------

def settings_dir(r):
    return os.path.join(r.home, ".config", "olvex_interact")


def check_settings_readable(r):
    """Every settings file decodes and parses; returns the domain init.ini names (or None)."""
    domain = None
    for name in ("init.ini", "appconfig.ini", "tenants-cfg.ini"):
        path = os.path.join(settings_dir(r), name)
        if not os.path.exists(path):
            continue
        text = open(path, "rb").read().decode("utf-8")   # raises on a torn multi-byte write
        parser = configparser.RawConfigParser(strict=False, interpolation=None)
        parser.read_string(text, source=path)             # raises on a torn line
        if name == "init.ini":
            for section in parser.sections():
                for key, value in parser.items(section):
                    if "domain" in key.lower() and value.strip():
                        domain = value.strip()
    return domain


class KilledWhileWriting(unittest.TestCase):
    def test_sigkill_at_the_tenant_change(self):
        outcomes = []
        with row_world("killed-writing") as r:
            with r.step("a good tenant"):
                r.start_program()
                until_list(r)
                roadsteps.logout_step(r)
                if check_settings_readable(r) != roadlib.DEMO_TENANT:
                    raise StepFailed("init.ini does not name the demo tenant after a good login")
            for delay_ms in (0, 2, 5, 10, 20, 40, 80):
                with r.step("kill after %d ms" % delay_ms):
                    r.app = None
                    r.start_program()
                    r.wait("the login window", lambda: r.window("StartWnd"))
                    r.click_control("StartWnd", "switch.tenants.btn")
                    r.wait("the tenant window", lambda: r.window("TenantsWnd"))
                    r.type_into("TenantsWnd", "domain.richedit", "lab.test.olvex.example")
                    c = r.control("TenantsWnd", "confirm.btn")
                    r.wait("confirm enabled", lambda: (r.control("TenantsWnd", "confirm.btn") or {}).get("enabled"))
                    x, y = Road.centre(c["rect"])
                    r.xdo("mousemove", "--sync", x, y)
                    r.xdo("click", 1)
                    time.sleep(delay_ms / 1000.0)
                    os.kill(r.app.pid, signal.SIGKILL)
                    r.app.wait(5)
                    domain = check_settings_readable(r)
                    if domain not in (roadlib.DEMO_TENANT, "lab.test.olvex.example"):
                        raise StepFailed("after the kill init.ini names %r" % domain)
                    outcomes.append("%d ms: %s" % (delay_ms, domain))
            with r.step("starts again"):
                r.app = None
                r.start_program()
                r.wait("the login window of the last tenant", lambda: r.window("StartWnd"))
                r.click_control("StartWnd", "close.btn")
                code = r.wait_end(timeout=15)
                if code != 0:
                    raise StepFailed("ended with %s" % code)
            report("SIGKILL writing settings", "files readable after each kill; init.ini names: " +
                   ", ".join(outcomes) + "; the next start shows that tenant's login window")


# --- a full disk for pictures and the log -----------------------------------------------------

class FullDisk(unittest.TestCase):
    def test_files_past_a_kilobyte_cannot_grow(self):
        """RLIMIT_FSIZE of 1 KiB with SIGXFSZ ignored: a write past it fails (EFBIG), as on a full
        disk, for every picture (1.1 KiB and more) and the log, while the small settings fit."""
        with row_world("full-disk") as r:
            limit = 1024

            def limited():
                import resource
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

            with r.step("start"):
                r.start_program(preexec_fn=limited)
            with r.step("road to the list"):
                r.backend_call("POST", "/__control/sample", {"classes": roadlib.GENERATED_CLASSES})
                roadsteps.tenant_step(r)
                roadsteps.login_step(r)
                roadsteps.cards_step(r)
            with r.step("host and back"):
                roadsteps.enter_as_host_step(r)
                roadsteps.leave_step(r)
            with r.step("upload logs"):
                r.click_control("MeetingListWnd", "upload.log.btn")
                how, text = what_user_sees(r, "upload", 40)
                r.answer_box(text)
            with r.step("logout"):
                roadsteps.logout_step(r)
            if check_settings_readable(r) != roadlib.DEMO_TENANT:
                raise StepFailed("the settings lost the tenant")
            images = os.path.join(r.home, ".cache", "olvex_interact", "image")
            big = [n for n in os.listdir(images) if os.path.getsize(os.path.join(images, n)) > limit] \
                if os.path.isdir(images) else []
            if big:
                raise StepFailed("files past the limit: %s" % big)
            report("full disk (pictures, log)", "the road runs; the upload says %r; settings kept; ends 0" % text)


def main():
    global ARGS
    ARGS, rest = roadlib.parse_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
