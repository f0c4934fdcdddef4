#!/usr/bin/env python3
"""The whole road of one user through the real program, driven by real X input:

tenant -> password login -> 120 cards -> a class as host -> leave -> the reloaded list -> a guest
join by number -> leave -> the log upload -> close with the logout question -> the program ends 0.

Then the back end's record of requests (in order) and every file the program wrote are kept
beside the screenshots, and the secrets check reads all of them.

  road.py --program build/release/bin/olvex-interact --source . --artifacts DIR [unittest args]

Steps that other parts of the program will add (the chat with a second program, going live,
the badge, the update offer) hook in through ROAD_EXTENSIONS: (after which step, function).
"""

import json
import os
import shutil
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import roadlib  # noqa: E402
from roadlib import Road, StepFailed  # noqa: E402
import secrets_check  # noqa: E402

ARGS = None

# (after step, callable(road)) pairs; each runs inside its own step.
ROAD_EXTENSIONS = []


def tenant_step(r):
    r.wait("the tenant window", lambda: r.window("TenantsWnd"))
    r.type_into("TenantsWnd", "domain.richedit", roadlib.DEMO_TENANT)
    r.click_control("TenantsWnd", "confirm.btn")
    r.wait("the login window", lambda: r.window("StartWnd"))
    r.wait("the tenant's name on it",
           lambda: (r.control("StartWnd", "client.name") or {}).get("text") == "奥维在线课堂")


def login_step(r, phone=roadlib.PHONE, password=roadlib.PASSWORD):
    r.click_control("StartWnd", "pwd.login.option")
    r.wait("the password tab", lambda: (r.control("StartWnd", "pwd.login.option") or {}).get("selected"))
    r.type_into("StartWnd", "phone.number.richedit.2", phone)
    r.type_into("StartWnd", "pwd.richedit", password)
    r.click_control("StartWnd", "login.btn")


def cards(r):
    return [c for c in r.controls("MeetingListWnd", "start.meetings.btn")]


def first_card(r):
    """The top left card's enter button and cover."""
    shown = [c for c in cards(r) if c["visible"] and c["rect"][2] > c["rect"][0] and c["rect"][3] > c["rect"][1]]
    if not shown:
        return None
    button = min(shown, key=lambda c: (c["rect"][1], c["rect"][0]))
    return button, r.control("MeetingListWnd", button["name"].replace("start.meetings.btn", ".cover"))


def cards_step(r, want=120, nickname="王老师"):
    r.wait("the class list", lambda: r.window("MeetingListWnd"), 30)
    r.wait("the login window gone", lambda: r.window("StartWnd") is None)
    r.wait("%d cards" % want, lambda: len(cards(r)) == want, 30)
    # What the user sees: the first card's enter button is the green one, its cover a picture.
    # The screenshot counts only when the layout was the same before and after it.
    for _ in range(10):
        time.sleep(0.5)
        before = first_card(r)
        shot = r.shot("cards")
        if before is not None and before == first_card(r):
            break
    else:
        raise StepFailed("the cards never stood still")
    button, cover = before
    red, green, blue = Road.region_colour(shot, button["rect"])
    if not (green > red + 40 and green > blue + 20):
        raise StepFailed("the first card's button at %s is not green but %s (%s)" % (button["rect"], (red, green, blue), shot))
    if cover and Road.region_spread(shot, cover["rect"]) < 3:
        raise StepFailed("the first card's cover is one flat colour (%s)" % shot)
    name = r.control("MeetingListWnd", "name.text") or {}
    if name.get("text") != nickname:
        raise StepFailed("the user's name reads %r" % name.get("text"))


def scroll_to_card(r, number):
    """Scrolls the list with the wheel until the card's enter button is inside the window."""
    name = "%dstart.meetings.btn" % number
    wnd = r.window("MeetingListWnd")
    layout = r.control("MeetingListWnd", "meeting.list.layout")
    top, bottom = layout["rect"][1], layout["rect"][3]
    x, y = Road.centre(layout["rect"])
    r.xdo("mousemove", "--sync", x, y)
    for _ in range(300):
        c = r.control("MeetingListWnd", name)
        if c is None:
            raise StepFailed("no card for class %d" % number)
        rect = c["rect"]
        laid_out = rect[2] > rect[0] and rect[3] > rect[1]
        if laid_out and rect[1] >= top and rect[3] <= bottom and rect[3] <= wnd["rect"][3]:
            return c
        # The list lays out only the rows in view: a card without a place is further down.
        down = not laid_out or rect[1] >= top
        far = not laid_out or rect[1] > bottom + 300 or rect[3] < top - 300
        r.xdo("click", "--repeat", 8 if far else 1, "--delay", 5, 5 if down else 4)
        time.sleep(0.03)
    raise StepFailed("the card of class %d never scrolled into view" % number)


def meeting_window(r):
    return r.window("ZPContentViewWndClass")


def enter_as_host_step(r, number=roadlib.HOST_CLASS):
    c = scroll_to_card(r, number)
    r.click_at(*Road.centre(c["rect"]))
    r.wait("the meeting window", lambda: meeting_window(r), 30)
    # The meeting window's title names the class, on the X server too.
    r.wait("the meeting's title on the X server", lambda: r.x_windows_named("高一数学"), 10)
    r.wait("the class list hidden", lambda: r.window("MeetingListWnd") is None, 10)


def toolbar(r):
    for w in r.windows():
        if w["class"] == "ZPControlPanelClass" and w["visible"]:
            return w
    return None


def leave_step(r):
    bar = r.wait("the meeting toolbar", lambda: toolbar(r), 10)
    left, top, right, _ = bar["rect"]
    # The toolbar's leave button sits at its right end.
    x = left + max(270, (right - left) - 96) + 44
    r.click_at(x, top + 26)
    r.wait("the meeting window gone", lambda: meeting_window(r) is None, 20)
    r.wait("the class list back", lambda: r.window("MeetingListWnd"), 20)


def reloaded_list_step(r, before):
    r.wait("the list asked for again", lambda: r.request_paths().count(LIST_PATH) > before, 20)
    r.wait("120 cards again", lambda: len(cards(r)) == 120, 30)


LIST_PATH = "/kpr/ov-business-api/video/launch/list"


def ask_to_join_as_guest(r, number=roadlib.GUEST_CLASS):
    r.click_control("MeetingListWnd", "guest.join.btn")
    r.wait("the guest join window", lambda: r.window("GuestJoinWnd"))
    r.type_into("GuestJoinWnd", "meeting.id.richedit", str(number))
    name = r.control("GuestJoinWnd", "meeting.username.richedit") or {}
    if not name.get("text"):
        r.type_into("GuestJoinWnd", "meeting.username.richedit", "road")
    r.click_control("GuestJoinWnd", "join.meeting.btn")


def guest_join_step(r, number=roadlib.GUEST_CLASS):
    ask_to_join_as_guest(r, number)
    r.wait("the meeting window", lambda: meeting_window(r), 30)
    r.wait("the meeting's title on the X server", lambda: r.x_windows_named("晨读"), 10)


def upload_logs_step(r):
    r.click_control("MeetingListWnd", "upload.log.btn")
    r.answer_box("上传日志成功", timeout=30)
    paths = r.request_paths()
    if "/ov-vms/vms/asset/file" not in paths or "/ov-cms/clientlogs/save" not in paths:
        raise StepFailed("the upload did not reach the back end: %s" % paths[-5:])


def logout_step(r):
    r.click_control("MeetingListWnd", "close.btn")
    r.answer_box("是否确认注销登录")
    code = r.wait_end(timeout=20)
    if code != 0:
        raise StepFailed("the program ended with %s" % code)
    if "/ov-user/user/logout" not in r.request_paths():
        raise StepFailed("no logout reached the back end")


# --- in the class as host: going live, the badge, pause, best scale; the chat -------------------

def console_record(r):
    path = os.path.join(r.console_dir, "console.record")
    return open(path).read().splitlines() if os.path.exists(path) else []


def console_button(r, index):
    """Clicks one of the stand-in console's four buttons (start, pause, stop, best scale) along
    the bottom of its window."""
    window = r.wait("the console's window", lambda: r.x_windows_named("Olvex Live Console"), 15)[0]
    x, y, w, h = r.x_geometry(window)
    r.click_at(x + w * (2 * index + 1) // 8, y + h - 22)


def inside(inner, outer):
    return outer[0] <= inner[0] and inner[2] <= outer[2] and outer[1] <= inner[1] and inner[3] <= outer[3]


def badge_over_meeting(r):
    badge, meeting = r.window("LiveStatusWnd"), meeting_window(r)
    return badge if badge and meeting and inside(badge["rect"], meeting["rect"]) else None


def badge_shown(r):
    return r.window("LiveStatusWnd") is not None


OVERLAYS = ("LiveMsgWnd", "LiveMsgControlWnd", "LiveStatusWnd")


def overlays_astray(r):
    """The shown overlays that are not over the meeting window, with their rectangles."""
    meeting = meeting_window(r)
    out = []
    for cls in OVERLAYS:
        w = r.window(cls)
        if w and meeting and not inside(w["rect"], meeting["rect"]):
            out.append((cls, w["rect"]))
    return out


def go_live(r):
    r.click_control("LivePlatform", "live.platform.btn", timeout=30)
    # The overlays stay over the meeting window while the console comes up.
    end = time.monotonic() + 2.0
    while time.monotonic() < end:
        astray = overlays_astray(r)
        if astray:
            raise StepFailed("overlays left the meeting window %s after the go-live button: %s" %
                             (meeting_window(r)["rect"], astray))
        time.sleep(0.02)
    r.wait("the console asked to show", lambda: any(l.startswith("shown") for l in console_record(r)), 15)
    console_button(r, 0)
    r.wait("the live badge", lambda: r.window("LiveStatusWnd"), 10)
    badge = r.wait("the live badge over the meeting window", lambda: badge_over_meeting(r), 5)
    shot = r.shot("live")
    if Road.region_spread(shot, badge["rect"]) < 3:
        raise StepFailed("the badge is one flat colour (%s)" % shot)
    console_button(r, 1)
    r.wait("the badge gone after the pause", lambda: not badge_shown(r), 10)
    before = meeting_window(r)["rect"]
    console_button(r, 3)
    r.wait("the meeting window scaled", lambda: (meeting_window(r) or {}).get("rect") != before, 10)
    record = console_record(r)
    for want in ("sent live_start", "sent live_pause", "sent best_scale"):
        if want not in record:
            raise StepFailed("the console's record lacks %r: %s" % (want, record))
    if any("token=" in l and "token=given" not in l for l in record):
        raise StepFailed("the console was not given the token: %s" % record)


SECOND_PHONE = "14512345678"
SMS_CODE = "246810"


def second_user_in_class(r):
    """A second program, logged in by SMS code as another user of the tenant, in the same class."""
    c = r.companion("second")
    c.start_program()
    tenant_step(c)
    update_offer(c)
    c.type_into("StartWnd", "phone.number.richedit.1", SECOND_PHONE)
    c.click_control("StartWnd", "verification.code.btn")
    c.type_into("StartWnd", "verification.code.richedit", SMS_CODE)
    c.click_control("StartWnd", "verification.code.login.btn")
    cards_step(c, want=120, nickname="李同学")
    enter_as_host_step(c)
    return c


def bubbles(r):
    pane = [x for x in r.controls("LiveMsgWnd", "*") if x.get("text")]
    return [x["text"] for x in pane]


# The face the road picks from the picker (its button "2"): its code and its IM face index.
FACE = ("[色]", 2)


def add_face(r, button="2"):
    """Picks a face from the input bar's face picker, after what is typed."""
    before = (r.control("LiveMsgControlWnd", "send.richedit") or {}).get("text", "")
    r.click_control("LiveMsgControlWnd", "emoji.btn")
    r.click_control("EmojiWnd", button)
    r.wait("the face picker gone", lambda: r.window("EmojiWnd") is None, 5)
    r.wait("the face in the input bar",
           lambda: (r.control("LiveMsgControlWnd", "send.richedit") or {}).get("text", "") != before, 5)


def chat(r):
    other = second_user_in_class(r)
    other.wait("the history in the second program's pane", lambda: r.window("LiveMsgWnd") and other.window("LiveMsgWnd"), 10)
    text = "road %d" % os.getpid()
    r.type_into("LiveMsgControlWnd", "send.richedit", text)
    add_face(r)
    r.click_control("LiveMsgControlWnd", "send.btn")
    r.wait("the message in the sender's pane", lambda: any(text in b for b in bubbles(r)), 10)
    other.wait("the message in the second program's pane", lambda: any(text in b for b in bubbles(other)), 15)
    reply = "reply %d" % os.getpid()
    other.type_into("LiveMsgControlWnd", "send.richedit", reply)
    other.click_control("LiveMsgControlWnd", "send.btn")
    r.wait("the reply in the first program's pane", lambda: any(reply in b for b in bubbles(r)), 15)
    r.shot("chat")
    r.other = other
    # What the broker must have carried in the class's group, in order: (sender, name, elements).
    r.said = [("u-100001", "王老师", [["text", text], ["face", FACE[0], FACE[1]]]),
              ("u-100002", "李同学", [["text", reply]])]


def second_user_leaves(r):
    other = r.other
    leave_step(other)
    logout_step(other)


# --- the update offer at the login window, declined ------------------------------------------

NEWER_VERSION = "1.0.9.0"


def update_offer(r):
    """The version check offers a newer version (not forced): the update window shows over the
    login window, and "cancel" leaves the login window usable."""
    wnd = r.wait("the update window", lambda: r.window("UpdateWnd"), 15)
    texts = " ".join(c.get("text", "") for c in r.controls("UpdateWnd", "*"))
    if NEWER_VERSION not in texts:
        raise StepFailed("the update window does not name %s: %r" % (NEWER_VERSION, texts[:200]))
    login = r.window("StartWnd")
    if login is None or not inside(wnd["rect"], login["rect"]):
        raise StepFailed("the update window %s is not over the login window %s" % (wnd["rect"], login))
    r.shot("update-offer")
    r.click_control("UpdateWnd", "cancel.btn")
    r.wait("the update window gone", lambda: r.window("UpdateWnd") is None, 10)
    # Keys typed at once may land in the login window's other tab while it takes the focus back
    # after the modal loop (seen under load): the user looks at the window first.
    time.sleep(1.0)


# The second program enters first: its class start ends every console of this user (the first
# program's too), so the first program's go-live button then starts a console of its own.
ROAD_EXTENSIONS += [("tenant", update_offer), ("host", chat), ("host", go_live), ("guest", second_user_leaves)]


def run_extensions(r, after):
    for at, fn in ROAD_EXTENSIONS:
        if at == after:
            with r.step(getattr(fn, "__name__", type(fn).__name__)):
                fn(r)


def walk(r):
    """The road, step by step; returns the record of requests."""
    r.backend_call("POST", "/__control/sample", {"classes": roadlib.GENERATED_CLASSES, "version": NEWER_VERSION})
    r.follow_chat()
    with r.step("start"):
        r.start_program()
    with r.step("tenant"):
        tenant_step(r)
    run_extensions(r, "tenant")
    with r.step("login"):
        login_step(r)
    with r.step("cards"):
        cards_step(r)
    run_extensions(r, "cards")
    with r.step("enter as host"):
        enter_as_host_step(r)
    run_extensions(r, "host")
    with r.step("leave as host"):
        before = r.request_paths().count(LIST_PATH)
        leave_step(r)
    with r.step("reloaded list"):
        reloaded_list_step(r, before)
    with r.step("guest join"):
        guest_join_step(r)
    run_extensions(r, "guest")
    with r.step("leave as guest"):
        leave_step(r)
    with r.step("upload logs"):
        upload_logs_step(r)
    run_extensions(r, "before logout")
    with r.step("logout"):
        logout_step(r)


# The requests the road makes, in order (pictures and repeated pages aside).
ROAD_ORDER = [
    "/kpr/ov-user-api-ntk/company/url/demo.olvex.example",
    "/kpr/ov-client-api-ntk/version/getNewClientVersion",
    "/ov-user/user/login",
    LIST_PATH,
    "/kpr/ov-business-api/video/canJoin/b3003/9",
    "/ov-vms/im/get/index",
    LIST_PATH,
    "/kpr/ov-business-api/video/get/mettingnumb/8123456701",
    "/ov-vms/vms/asset/file",
    "/ov-cms/clientlogs/save",
    "/ov-user/user/logout",
]


def in_order(paths, wanted):
    i = 0
    for p in paths:
        if i < len(wanted) and p == wanted[i]:
            i += 1
    return i == len(wanted), (wanted[i] if i < len(wanted) else None)


HOST_GROUP = "200000000000003003"   # the IM group of the class entered as host


def chat_differences(record, said):
    """What is wrong with the broker's record against what the road said in the class's group:
    a list of texts, empty when it holds exactly that, in that order, and nothing in any group else."""
    out = ["%d message(s) in group %s, where nothing was said" % (len(v), g) for g, v in sorted(record.items())
           if g != HOST_GROUP and v]
    got = [(m["fromAccount"], m["nickName"], m["elems"]) for m in record.get(HOST_GROUP, [])]
    want = [(who, name, elems) for who, name, elems in said]
    if got != want:
        out.append("group %s holds %s, not %s" % (HOST_GROUP, got, want))
    return out


def keep_record(r):
    record = r.requests()
    with open(os.path.join(r.artifacts, "requests.json"), "w") as f:
        json.dump([{k: q[k] for k in ("seq", "method", "path", "connection")} for q in record], f, indent=1)
    if os.path.exists(os.path.join(r.console_dir, "console.record")):
        shutil.copy(os.path.join(r.console_dir, "console.record"), os.path.join(r.artifacts, "console.record"))
    with open(os.path.join(r.artifacts, "files.txt"), "w") as f:
        for p in r.program_files():
            f.write("%s\t%d\n" % (os.path.relpath(p, r.dir), os.path.getsize(p)))
    return record


def keep_chat(r, said):
    """The broker's record of messages, kept beside the others and printed; returned."""
    # The back end's client of the broker may still be handing on the last one.
    chat = r.wait("the broker's record of the class", lambda: (lambda c: [c] if sum(map(len, c.values())) >= len(said)
                                                               else None)(r.chat_record()), 10)[0]
    with open(os.path.join(r.artifacts, "chat.json"), "w") as f:
        json.dump(chat, f, indent=1, ensure_ascii=False)
    print("\nthe broker's record (%s):" % os.path.join(r.artifacts, "chat.json"))
    for group, items in sorted(chat.items()):
        for m in items:
            print("  %s %s %s %s" % (group, m["fromAccount"], m["nickName"], m["elems"]))
    return chat


def print_times(r):
    total = sum(s for _, s in r.steps)
    print("\nroad %s: %.1f s" % (r.name, total))
    for name, s in r.steps:
        print("  %-16s %6.2f s %5.1f %%" % (name, s, 100 * s / total if total else 0))


# --- the update accepted: a short road of its own -------------------------------------------

INSTALLER = "olvex-setup-1.0.6.0.run"   # the name the version check's URL ends in


def opener(r):
    """The desktop's opener the program finds first in its PATH: it notes what it was given."""
    folder = os.path.join(r.dir, "opener")
    os.makedirs(folder, mode=0o755, exist_ok=True)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$OLVEX_ROAD_OPENED\"\n")
    os.chmod(path, 0o755)
    return {"PATH": folder + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "OLVEX_ROAD_OPENED": os.path.join(r.runtime, "opened")}


def accept_update_step(r):
    r.wait("the update window", lambda: r.window("UpdateWnd"), 15)
    r.shot("update-offer")
    r.click_control("UpdateWnd", "update.btn")
    # The program ends once the verified installer is opened; a failure shows a box instead.
    r.wait("the program's end", lambda: r.app.poll() is not None or
           [b["text"] for b in r.boxes()] or None, 30)
    if r.app.poll() is None:
        raise StepFailed("the update ended in the box %r" % [b["text"] for b in r.boxes()])
    if r.app.returncode != 0:
        raise StepFailed("the program ended with %s" % r.app.returncode)


def check_installer_opened(r):
    opened = os.path.join(r.runtime, "opened")
    lines = open(opened).read().splitlines() if os.path.exists(opened) else []
    if len(lines) != 1 or not lines[0].startswith("file:///"):
        raise StepFailed("the opener was given %r" % lines)
    path = urllib.parse.unquote(lines[0][len("file://"):])
    if os.path.basename(path) != INSTALLER or not path.startswith(r.home + "/"):
        raise StepFailed("the opener was given %s, not the installer in the user's folders" % path)
    with open(os.path.join(r.state, "updates", INSTALLER), "rb") as f:
        served = f.read()
    with open(path, "rb") as f:
        if f.read() != served:
            raise StepFailed("the opened installer is not the one the back end served")
    logs = b"".join(open(p, "rb").read() for p in r.program_files() if p.endswith(".log"))
    if "installer verified".encode("utf-16-le") not in logs:   # the log is UTF-16
        raise StepFailed("the program's log does not say the installer's signature was checked")
    return path


UPDATE_ORDER = [
    "/kpr/ov-user-api-ntk/company/url/demo.olvex.example",
    "/kpr/ov-client-api-ntk/version/getNewClientVersion",
    "/updates/" + INSTALLER,
    "/updates/" + INSTALLER + ".sig",
]


class UpdateRoadTest(unittest.TestCase):
    def test_the_update_accepted(self):
        """Tenant, the update offer accepted: the installer downloaded from the back end, its
        signature checked, the installer handed to the desktop's opener, the program's end with 0."""
        r = Road(ARGS.program, ARGS.source, ARGS.artifacts, "update")
        ok = False
        try:
            r.backend_call("POST", "/__control/sample", {"version": NEWER_VERSION})
            with r.step("start"):
                r.start_program(extra_env=opener(r))
            with r.step("tenant"):
                tenant_step(r)
            with r.step("update accepted"):
                accept_update_step(r)
            with r.step("installer opened"):
                path = check_installer_opened(r)
            record = keep_record(r)
            paths = [q["path"].split("?")[0] for q in record]
            done, missing = in_order(paths, UPDATE_ORDER)
            self.assertTrue(done, "the back end's record lacks %s in its order: %s" % (missing, paths))
            download = next(q for q in record if q["path"] == "/updates/" + INSTALLER)
            hosts = [v.strip() for k, v in download["headers"] if k.lower() == "host"]
            self.assertEqual(hosts, ["downloads.olvex.example"], "the installer's host")
            self.assertFalse(os.path.exists(path + ".sig"), "the signature file stayed")
            self.assertEqual(secrets_check.scan(r, record), [], "secrets left behind")
            ok = True
        finally:
            print_times(r)
            r.close(keep=not ok)


class RoadTest(unittest.TestCase):
    def test_the_whole_road(self):
        r = Road(ARGS.program, ARGS.source, ARGS.artifacts, "road")
        ok = False
        try:
            walk(r)
            record = keep_record(r)
            paths = [q["path"].split("?")[0] for q in record]
            done, missing = in_order(paths, ROAD_ORDER)
            self.assertTrue(done, "the back end's record lacks %s in its order: %s" % (missing, paths))
            self.assertTrue(r.said, "the road said nothing in the class")
            chat = keep_chat(r, r.said)
            self.assertEqual(chat_differences(chat, r.said), [], "the broker's record of messages")
            # The comparison sees a message out of its order.
            self.assertNotEqual(chat_differences({HOST_GROUP: chat.get(HOST_GROUP, [])[::-1]}, r.said), [])
            known = secrets_check.secrets(r, record)
            self.assertTrue(any(k.startswith("token") for k in known), "no token seen in the record")
            self.assertTrue(any(k.startswith("user signature") for k in known), "no user signature known")
            self.assertTrue(any(ARGS.program in c for c in r.command_lines()), "no command line sampled")
            found = secrets_check.scan(r, record)
            self.assertEqual(found, [], "secrets left behind")
            # The check finds what it looks for: a token planted in the temporary folder.
            token = next(v for k, v in known.items() if k.startswith("token"))
            with open(os.path.join(r.tmp, "planted"), "w") as f:
                f.write("x" + token + "x")
            self.assertTrue(any("planted" in f for f in secrets_check.scan(r, record)))
            ok = True
        finally:
            print_times(r)
            r.close(keep=not ok)


def main():
    global ARGS
    ARGS, rest = roadlib.parse_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
