#!/usr/bin/env python3
"""Local HTTPS back end for tests and for running the program on one machine.

Serves the REST services, pictures, the installer and the log upload on 127.0.0.1 only,
with a test CA made at start by the openssl command. Tests script replies and read back
the requests received through the control paths under /__control/ (see README.md).
Python standard library only.
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import random
import re
import secrets
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib
from datetime import datetime, timedelta
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import imsig  # noqa: E402  the IM signatures, shared with broker.py
import mqtt  # noqa: E402  the back end's own client of the IM broker
LOOPBACK = "127.0.0.1"

# Host names used in sample URLs; settings.ini maps them to this server (net.connect_to),
# and the server certificate names them all.
PICTURE_HOST = "pictures.olvex.example"
DOWNLOAD_HOST = "downloads.olvex.example"
FILES_HOST = "files.olvex.example"
EXTRA_HOSTS = [PICTURE_HOST, DOWNLOAD_HOST, FILES_HOST]

SUFFIX_PRODUCTION = ".olvex.example"
SUFFIX_SECOND = ".second.olvex.example"
SUFFIX_TEST = ".test.olvex.example"

JSON_TYPE = "application/json;charset=UTF-8"

# Codes of the reply envelope besides 0 (success) and 211 (login expired).
CODE_BAD_PARAMS = 400
CODE_SMS_TOO_SOON = 1001
CODE_NO_TENANT = 1002
CODE_NO_USER = 1003
CODE_BAD_PASSWORD = 1004
CODE_BAD_SMS_CODE = 1005
CODE_HAS_LOGIN = 1006
CODE_CLASS_ENDED = 3001
CODE_NO_CLASS = 3002
CODE_NO_MEETING = 3003
CODE_LOGIN_EXPIRED = 211

SMS_RESEND_SECONDS = 60
PAGE_SIZE_MAX = 200


# --------------------------------------------------------------------------------------------
# PKI: test CA, server certificate, publisher key (openssl command)

def run_openssl(args, cwd):
    proc = subprocess.run(["openssl"] + args, cwd=cwd, capture_output=True)
    if proc.returncode != 0:
        raise RuntimeError("openssl %s failed: %s" % (args[0], proc.stderr.decode(errors="replace")))
    return proc.stdout


def make_pki(state_dir):
    """Creates (or reuses) the CA, the server certificate and the Ed25519 keys in state_dir."""
    pki = {
        "ca": os.path.join(state_dir, "ca.pem"),
        "ca_key": os.path.join(state_dir, "ca.key"),
        "cert": os.path.join(state_dir, "server.pem"),
        "key": os.path.join(state_dir, "server.key"),
        "publisher_key": os.path.join(state_dir, "publisher.key"),
        "foreign_key": os.path.join(state_dir, "foreign.key"),
    }
    if not all(os.path.exists(p) for p in pki.values()):
        run_openssl(["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                     "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650",
                     "-subj", "/CN=Olvex Local Test CA",
                     "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign"], state_dir)
        run_openssl(["req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                     "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"],
                    state_dir)
        names = ["DNS:localhost", "IP:127.0.0.1", "DNS:*.olvex.example"]
        names += ["DNS:" + h for h in EXTRA_HOSTS]
        with open(os.path.join(state_dir, "server.ext"), "w") as f:
            f.write("basicConstraints=CA:FALSE\n")
            f.write("keyUsage=critical,digitalSignature,keyEncipherment\n")
            f.write("extendedKeyUsage=serverAuth\n")
            f.write("subjectAltName=%s\n" % ",".join(names))
        run_openssl(["x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-out", "server.pem", "-days", "825",
                     "-extfile", "server.ext"], state_dir)
        run_openssl(["genpkey", "-algorithm", "ed25519", "-out", "publisher.key"], state_dir)
        run_openssl(["genpkey", "-algorithm", "ed25519", "-out", "foreign.key"], state_dir)
    pki["publisher_hex"] = ed25519_public_hex(pki["publisher_key"], state_dir)
    pki["foreign_hex"] = ed25519_public_hex(pki["foreign_key"], state_dir)
    return pki


def ed25519_public_hex(key_path, cwd):
    der = run_openssl(["pkey", "-in", key_path, "-pubout", "-outform", "DER"], cwd)
    return der[-32:].hex()


def ed25519_sign(key_path, data_path, cwd):
    out = data_path + ".sig.tmp"
    run_openssl(["pkeyutl", "-sign", "-inkey", key_path, "-rawin", "-in", data_path, "-out", out],
                cwd)
    with open(out, "rb") as f:
        sig = f.read()
    os.remove(out)
    return sig


# --------------------------------------------------------------------------------------------
# Pictures: a small PNG writer and generated artwork

def png_bytes(width, height, rows, level=6):
    """rows: list of bytes objects, each width*3 RGB bytes."""
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


PALETTE = [(0x32, 0xc2, 0x7c), (0x2f, 0x7f, 0xd8), (0xd8, 0x84, 0x2f), (0x9b, 0x59, 0xb6),
           (0xe0, 0x4f, 0x5f), (0x16, 0xa0, 0x85), (0xf1, 0xc4, 0x0f), (0x34, 0x49, 0x5e)]


def card_png(seed, width, height):
    """A coloured card: vertical gradient, a light circle, a dark band and a triangle."""
    rnd = random.Random(seed)
    base = PALETTE[seed % len(PALETTE)]
    accent = PALETTE[(seed * 3 + 1) % len(PALETTE)]
    cx, cy = rnd.randint(width // 4, 3 * width // 4), rnd.randint(height // 4, 3 * height // 4)
    radius = rnd.randint(height // 5, height // 3)
    band_top = int(height * 0.72)
    tri_x = rnd.randint(width // 8, width // 3)
    rows = []
    for y in range(height):
        shade = 0.75 + 0.25 * (1 - y / max(1, height - 1))
        bg = bytes(int(c * shade) for c in base)
        row = bytearray(bg * width)
        dy = y - cy
        if abs(dy) < radius:
            half = int((radius * radius - dy * dy) ** 0.5)
            x0, x1 = max(0, cx - half), min(width, cx + half)
            light = bytes(min(255, c + 70) for c in accent)
            row[x0 * 3:x1 * 3] = light * (x1 - x0)
        if y >= band_top:
            dark = bytes(c // 3 for c in base)
            row[:] = dark * width
        tri_h = height // 3
        if tri_h <= y < 2 * tri_h:
            span = (y - tri_h) // 2
            x0, x1 = max(0, tri_x - span), min(width, tri_x + span)
            row[x0 * 3:x1 * 3] = b"\xff\xff\xff" * (x1 - x0)
        rows.append(bytes(row))
    return png_bytes(width, height, rows)


def noise_png(seed, side):
    """An incompressible picture: side*side*3 bytes of noise, stored uncompressed."""
    rnd = random.Random(seed)
    rows = [rnd.randbytes(side * 3) for _ in range(side)]
    return png_bytes(side, side, rows, level=0)


def blob_bytes(size):
    """size deterministic bytes (repeating pattern with counters), for download tests."""
    block = bytearray()
    i = 0
    while len(block) < min(size, 65536):
        block += struct.pack(">I", i) + b"olvex-blob-data:"
        i += 1
    block = bytes(block)
    reps, rest = divmod(size, len(block)) if block else (0, 0)
    return block * reps + block[:rest]


# --------------------------------------------------------------------------------------------
# Sample data and the back end's own state

def local_ms(day, hhmm, base_day):
    h, m = (int(x) for x in hhmm.split(":"))
    moment = base_day + timedelta(days=day, hours=h, minutes=m)
    return int(moment.timestamp() * 1000)


class Sample:
    """The sample data of tests/backend/sample, turned into the shape the replies need."""

    def __init__(self, sample_dir):
        def load(name):
            with open(os.path.join(sample_dir, name), encoding="utf-8") as f:
                return json.load(f)

        self.tenants = {t["domain"]: t for t in load("tenants.json")["tenants"]}
        users = load("users.json")
        self.sms_code = users["smsCode"]
        self.users = {}
        for u in users["users"]:
            u = dict(u)
            u["md5"] = hashlib.md5(u["password"].encode("utf-8")).hexdigest()
            self.users[(u["tenant"], u["phone"])] = u
        today = datetime.now().replace(hour=0, minute=0, second=0, microsecond=0)
        self.classes = []
        for c in load("classes.json")["classes"]:
            item = dict(c)
            item["startTime"] = local_ms(c["day"], c["start"], today)
            item["endTime"] = item["startTime"] + c["minutes"] * 60000
            self.classes.append(item)
        now_ms = int(time.time() * 1000)
        self.messages = []
        for n, m in enumerate(load("history.json")["messages"]):
            item = dict(m)
            item["id"] = 70001 + n
            item["msgTime"] = now_ms - m["minutesAgo"] * 60000
            self.messages.append(item)
        self.version = load("version.json")


def msg_body(elems):
    out = []
    for kind, value, *index in elems:
        if kind == "face":
            out.append({"msgType": "TIMFaceElem", "msgContent": {"index": index[0] if index else 0, "data": value}})
        else:
            out.append({"msgType": "TIMTextElem", "msgContent": {"text": value}})
    return json.dumps(out, ensure_ascii=False, separators=(",", ":"))


class Backend:
    """Mutable state shared by every connection: sessions, SMS, scripts, the request record."""

    def __init__(self, sample, state_dir, pki, installer=None):
        self.sample = sample
        self.installer = installer  # a real package to serve as the update (None: the test one)
        self.state_dir = state_dir
        self.pki = pki
        self.sig_key = imsig.load_key(state_dir)
        self.lock = threading.Lock()
        self.requests = []
        self.seq = 0
        self.connections = 0
        self.pictures = {}
        self.installers = None
        # What was said in each group, as the IM broker carried it (kept across resets: it
        # is what happened, not sample data). group -> list of messages, oldest first.
        self.chat = {}
        self.chat_next_id = 80001
        self.nicknames = {u["userId"]: u["nickname"] for u in sample.users.values()}
        self.recorder = ChatRecorder(self)
        self.reset()

    def reset(self):
        with self.lock:
            self.scripts = []
            self.tokens = {}          # token -> (tenant, phone)
            self.live = {}            # (tenant, phone) -> token
            self.sms_sent = {}        # (tenant, phone) -> time sent
            self.uploads = {}         # name -> bytes
            self.extra_classes = 0    # generated classes beyond the sample ones, per tenant
            self.extra_messages = 0   # generated history messages per group
            self.version = dict(self.sample.version)

    # --- scripting ---------------------------------------------------------------------------

    def add_script(self, spec):
        method = str(spec.get("method", "*")).upper()
        path = str(spec.get("path", ""))
        if not path.startswith("/"):
            raise ValueError("path must start with /")
        script = {"method": method, "path": path, "times": int(spec.get("times", 1)),
                  "spec": spec}
        with self.lock:
            self.scripts.append(script)
            return len(self.scripts)

    def take_script(self, method, target):
        path_only = target.split("?", 1)[0]
        with self.lock:
            for s in self.scripts:
                if s["times"] == 0:
                    continue
                if s["method"] not in ("*", method):
                    continue
                want = s["path"]
                probe = target if "?" in want else path_only
                if want.endswith("*"):
                    if not probe.startswith(want[:-1]):
                        continue
                elif probe != want:
                    continue
                if s["times"] > 0:
                    s["times"] -= 1
                return s["spec"]
        return None

    # --- the record --------------------------------------------------------------------------

    def record(self, entry):
        with self.lock:
            self.seq += 1
            entry["seq"] = self.seq
            self.requests.append(entry)

    def new_connection(self):
        with self.lock:
            self.connections += 1
            return self.connections

    # --- sessions ----------------------------------------------------------------------------

    def login(self, tenant, phone):
        token = secrets.token_hex(24)
        with self.lock:
            old = self.live.pop((tenant, phone), None)
            if old:
                self.tokens.pop(old, None)
            self.tokens[token] = (tenant, phone)
            self.live[(tenant, phone)] = token
        return token

    def session(self, token, tenant):
        with self.lock:
            who = self.tokens.get(token)
        if who is None or who[0] != tenant:
            return None
        return self.sample.users.get(who)

    def logout(self, token):
        with self.lock:
            who = self.tokens.pop(token, None)
            if who:
                self.live.pop(who, None)

    def has_live_login(self, tenant, phone):
        with self.lock:
            return (tenant, phone) in self.live

    # --- generated content -------------------------------------------------------------------

    def picture(self, name):
        with self.lock:
            data = self.pictures.get(name)
        if data is not None:
            return data
        data = make_picture(name)
        if data is not None:
            with self.lock:
                self.pictures[name] = data
        return data

    def installer_files(self):
        """name -> bytes of the installers and their detached signatures (made on first use)."""
        with self.lock:
            if self.installers is not None:
                return self.installers
            name = self.installer_name()
            folder = os.path.join(self.state_dir, "updates")
            os.makedirs(folder, exist_ok=True)
            genuine = installer_bytes(self.version.get("version", ""))
            files = {}

            def signed(file_name, data, key):
                path = os.path.join(folder, file_name)
                with open(path, "wb") as f:
                    f.write(data)
                files[file_name] = data
                files[file_name + ".sig"] = ed25519_sign(key, path, self.state_dir)

            if self.installer:
                with open(self.installer, "rb") as f:
                    signed(name, f.read(), self.pki["publisher_key"])
                name = self.sample.version.get("installer", "olvex-setup.run")
            signed(name, genuine, self.pki["publisher_key"])
            signed("olvex-setup-foreign.run", genuine, self.pki["foreign_key"])
            tampered = bytearray(genuine)
            tampered[len(tampered) // 2] ^= 0x5a
            files["olvex-setup-tampered.run"] = bytes(tampered)
            files["olvex-setup-tampered.run.sig"] = files[name + ".sig"]
            files["olvex-setup-unsigned.run"] = genuine
            self.installers = files
            return files

    def installer_name(self):
        if self.installer:
            return os.path.basename(self.installer)
        return self.version.get("installer", "olvex-setup.run")

    def class_list(self, tenant):
        items = [c for c in self.sample.classes if c["tenant"] == tenant]
        for n in range(self.extra_classes):
            number = 9000000000 + n
            items.append({
                "tenant": tenant, "busId": "g%05d" % n, "businessId": 9, "id": "cg%05d" % n,
                "name": "示例课程 %d" % (n + 1),
                "startTime": 1700000000000 + n * 3600000, "endTime": 1700000000000 + n * 3600000 + 2700000,
                "meetingNumber": number,
                "coverUrl": "https://%s/covers/gen-%d.png" % (PICTURE_HOST, n),
                "zoomEmail": "gen%d@meeting.olvex.example" % n, "zoomPwd": "Gen#%d" % n,
                "groupId": "3%017d" % n,
            })
        return items

    def find_class(self, tenant, key, value):
        for c in self.class_list(tenant):
            if c[key] == value:
                return c
        return None

    def record_chat(self, topic, payload):
        """A message published in a group: olvex-im/<app>/g/<group>/msg/<user>."""
        parts = topic.split("/")
        if len(parts) != 6 or parts[0] != "olvex-im" or parts[2] != "g" or parts[4] != "msg":
            return
        group, user = parts[3], parts[5]
        try:
            msg = json.loads(payload.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return
        if not isinstance(msg, dict) or not isinstance(msg.get("message_elem_array"), list):
            return
        elems = []
        for e in msg["message_elem_array"]:
            if not isinstance(e, dict) or type(e.get("elem_type")) is not int:
                continue
            if e["elem_type"] == 0 and isinstance(e.get("text_elem_content"), str):
                elems.append(["text", e["text_elem_content"]])
            elif e["elem_type"] == 6 and isinstance(e.get("face_elem_buf"), str):
                index = e.get("face_elem_index")
                elems.append(["face", e["face_elem_buf"], index if type(index) is int else 0])
        if not elems:
            return
        # The sender is the broker's word (a user writes only its own topic); so is its name.
        profile = msg.get("message_sender_profile")
        nick = profile.get("user_profile_nick_name") if isinstance(profile, dict) else None
        nick = self.nicknames.get(user, nick if isinstance(nick, str) else user)
        with self.lock:
            items = self.chat.setdefault(group, [])
            items.append({"groupId": group, "id": self.chat_next_id, "fromAccount": user, "nickName": nick,
                          "msgTime": int(time.time() * 1000), "elems": elems})
            self.chat_next_id += 1
            del items[:-MAX_CHAT_PER_GROUP]

    def history(self, group):
        items = [m for m in self.sample.messages if m["groupId"] == group]
        with self.lock:
            items += self.chat.get(group, [])
        base = int(time.time() * 1000) - 86400000
        for n in range(self.extra_messages):
            items.append({"groupId": group, "id": 90001 + n, "fromAccount": "u-9%05d" % n,
                          "nickName": "同学%d" % (n + 1), "msgTime": base + n * 1000,
                          "elems": [["text", "第 %d 条消息" % (n + 1)]]})
        # Newest first; messages of one millisecond in the order they came.
        items.sort(key=lambda m: (m["msgTime"], m["id"]), reverse=True)
        return items


MAX_CHAT_PER_GROUP = 10000


class ChatRecorder:
    """Follows the groups' messages on the IM broker as the back end's own user (its password
    in the broker's state folder, "broker-backend.secret"), and hands each to the back end.
    Made again after a loss, and when pointed at another broker."""

    def __init__(self, backend):
        self.backend = backend
        self.target = None   # (port, secret file)
        self.connected = threading.Event()
        self.thread = None
        self.cond = threading.Condition()

    def follow(self, port, state_dir, wait=0):
        with self.cond:
            self.target = (int(port), os.path.join(os.path.abspath(state_dir), "broker-backend.secret"))
            self.connected.clear()
            if self.thread is None:
                self.thread = threading.Thread(target=self.run, daemon=True)
                self.thread.start()
        return self.connected.wait(wait) if wait else False

    def run(self):
        while True:
            target = self.target
            try:
                with open(target[1]) as f:
                    password = f.read().strip()
                with mqtt.connect(target[0], password) as s:
                    if not mqtt.subscribe(s, "olvex-im/+/g/+/msg/+"):
                        raise PermissionError("no read access to the groups")
                    s.settimeout(10)
                    if self.target == target:
                        self.connected.set()
                    while self.target == target:
                        try:
                            kind, body = mqtt.read_packet(s)
                        except socket.timeout:
                            mqtt.ping(s)
                            continue
                        got = mqtt.parse_publish(kind, body)
                        if got:
                            self.backend.record_chat(*got)
            except (OSError, ConnectionError, PermissionError, RuntimeError):
                pass
            self.connected.clear()
            time.sleep(0.3)


def installer_bytes(version):
    script = ("#!/bin/sh\n"
              "# Test installer of the local back end: installs nothing.\n"
              "echo 'Olvex test installer %s'\n"
              "exit 0\n" % version).encode()
    # Padding to 2.5 MiB, so that a download takes several reads of 1 MiB.
    padding = blob_bytes(2621440 - len(script) - 1)
    return script + b"#" + padding


def make_picture(name):
    """Pictures by path under the picture host: /logos/X.png, /covers/N.png, /covers/gen-N.png,
    /cover-200k-N.png (about 200 KB), /blob-N.bin (N bytes)."""
    m = re.fullmatch(r"/logos/([a-z0-9-]+)\.png", name)
    if m:
        return card_png(sum(m.group(1).encode()), 160, 80)
    m = re.fullmatch(r"/covers/(?:gen-)?(\d{1,7})\.(?:png|jpg)", name)
    if m:
        return card_png(int(m.group(1)), 320, 180)
    m = re.fullmatch(r"/(?:pictures/)?cover-200k-(\d{1,7})\.png", name)
    if m:
        return noise_png(int(m.group(1)), 256)
    m = re.fullmatch(r"/(?:pictures/)?blob-(\d{1,9})\.bin", name)
    if m and int(m.group(1)) <= 64 * 1024 * 1024:
        return blob_bytes(int(m.group(1)))
    return None


# --------------------------------------------------------------------------------------------
# Multipart form parsing (log upload)

def parse_multipart(body, content_type):
    m = re.search(r'boundary="?([^";]+)"?', content_type or "")
    if not m:
        return None
    delim = b"--" + m.group(1).encode("latin-1")
    parts = []
    for piece in body.split(delim)[1:]:
        if piece.startswith(b"--"):
            break
        piece = piece[2:] if piece.startswith(b"\r\n") else piece
        head, sep, data = piece.partition(b"\r\n\r\n")
        if not sep:
            continue
        if data.endswith(b"\r\n"):
            data = data[:-2]
        headers = {}
        for line in head.decode("utf-8", "replace").split("\r\n"):
            k, _, v = line.partition(":")
            headers[k.strip().lower()] = v.strip()
        disp = headers.get("content-disposition", "")
        name = re.search(r'\bname="([^"]*)"', disp)
        filename = re.search(r'\bfilename="([^"]*)"', disp)
        parts.append({"name": name.group(1) if name else "",
                      "filename": filename.group(1) if filename else None,
                      "type": headers.get("content-type", ""), "data": data})
    return parts


# --------------------------------------------------------------------------------------------
# HTTP handling

class LineTee:
    """Wraps the request stream while the header block is parsed, keeping the raw lines."""

    def __init__(self, stream):
        self.stream = stream
        self.lines = []

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.lines.append(line)
        return line

    def __getattr__(self, name):
        return getattr(self.stream, name)


def envelope(code, message, data=None):
    return {"code": code, "message": message, "data": data}


class Reply(Exception):
    """Raised by a route to answer at once with an envelope (HTTP 200)."""

    def __init__(self, code, message, data=None):
        super().__init__(message)
        self.body = envelope(code, message, data)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OlvexLocalBackend/1.0"
    timeout = 120
    backend = None   # set on the class by main()
    scheme = "https"

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("%s %s\n" % (self.log_date_time_string(), fmt % args))

    def setup(self):
        super().setup()
        self.connection_id = self.backend.new_connection()

    def parse_request(self):
        real = self.rfile
        tee = LineTee(real)
        self.rfile = tee
        try:
            return super().parse_request()
        finally:
            self.rfile = real
            self.raw_header_lines = tee.lines

    def do_GET(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def do_PUT(self):
        self.dispatch()

    def do_DELETE(self):
        self.dispatch()

    def do_HEAD(self):
        self.dispatch()

    # --- request intake ----------------------------------------------------------------------

    def read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            data = bytearray()
            while True:
                size_line = self.rfile.readline(65537)
                size = int(size_line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline(65537) not in (b"\r\n", b"\n", b""):
                        pass
                    return bytes(data)
                data += self.rfile.read(size)
                self.rfile.readline(3)
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def header_pairs(self):
        pairs = []
        for raw in self.raw_header_lines:
            line = raw.decode("latin-1").rstrip("\r\n")
            if not line:
                break
            if line[0] in " \t" and pairs:
                pairs[-1][1] += line
                continue
            name, _, value = line.partition(":")
            pairs.append([name, value])
        return pairs

    def dispatch(self):
        body = self.read_body()
        target = self.path
        if target.startswith("/__control/"):
            self.control(target, body)
            return
        pairs = self.header_pairs()
        b64 = lambda text: base64.b64encode(text.encode("latin-1")).decode()
        self.backend.record({
            "time": time.time(), "scheme": self.scheme, "connection": self.connection_id,
            "method": self.command, "path": target, "headers": pairs,
            "headers_base64": [[b64(n), b64(v)] for n, v in pairs],
            "body_base64": base64.b64encode(body).decode(),
        })
        spec = self.backend.take_script(self.command, target)
        if spec is not None:
            self.scripted(spec)
            return
        try:
            status, ctype, payload, extra = self.route(target, body)
        except Reply as r:
            status, ctype, payload, extra = 200, JSON_TYPE, r.body, []
        if not isinstance(payload, (bytes, bytearray)):
            payload = json.dumps(payload, ensure_ascii=False, separators=(",", ":")).encode()
        self.send_whole(status, ctype, payload, extra)

    # --- output ------------------------------------------------------------------------------

    def send_whole(self, status, ctype, payload, extra=()):
        self.send_response(status)
        if ctype:
            self.send_header("Content-Type", ctype)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)
        self.wfile.flush()

    def reset_connection(self):
        try:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
        self.close_connection = True
        # Closed without a TLS close_notify and with linger 0: the client sees a reset.
        try:
            self.connection.close()
        except OSError:
            pass

    def scripted(self, spec):
        delay = int(spec.get("delay_ms", 0))
        if delay > 0:
            time.sleep(delay / 1000.0)
        if spec.get("reset"):
            self.reset_connection()
            return
        if "body_base64" in spec:
            payload = base64.b64decode(spec["body_base64"])
        elif isinstance(spec.get("body"), (dict, list)):
            payload = json.dumps(spec["body"], ensure_ascii=False, separators=(",", ":")).encode()
        else:
            payload = str(spec.get("body", "")).encode("utf-8")
        headers = [(str(n), str(v)) for n, v in spec.get("headers", [])]
        names = {n.lower() for n, _ in headers}
        status = int(spec.get("status", 302 if spec.get("redirect") else 200))
        if spec.get("redirect"):
            headers.append(("Location", spec["redirect"]))
        if "content-type" not in names and payload and not spec.get("redirect"):
            headers.insert(0, ("Content-Type", spec.get("content_type", JSON_TYPE)))
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        chunked = bool(spec.get("chunked"))
        cut = spec.get("cut_off_after")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif "content-length" not in names:
            self.send_header("Content-Length", str(len(payload)))
        if spec.get("close"):
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.flush()
        stall = int(spec.get("stall_ms", 0))
        if stall > 0:
            time.sleep(stall / 1000.0)
        if self.command == "HEAD":
            return
        if cut is not None and int(cut) >= 0:
            self.wfile.write(payload[:int(cut)])
            self.wfile.flush()
            self.close_connection = True
            self.connection.close()
            return
        if chunked:
            size = max(1, int(spec.get("chunk_size", 16)))
            pause = int(spec.get("chunk_delay_ms", 0)) / 1000.0
            for i in range(0, len(payload), size):
                piece = payload[i:i + size]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
                if pause:
                    time.sleep(pause)
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.wfile.write(payload)
        self.wfile.flush()

    # --- control channel ---------------------------------------------------------------------

    def control(self, target, body):
        be = self.backend
        path = target.split("?", 1)[0]
        try:
            args = json.loads(body.decode("utf-8")) if body else {}
            if path == "/__control/script" and self.command == "POST":
                items = args if isinstance(args, list) else [args]
                ids = [be.add_script(spec) for spec in items]
                out = {"ok": True, "ids": ids}
            elif path == "/__control/reset" and self.command == "POST":
                be.reset()
                out = {"ok": True}
            elif path == "/__control/requests" and self.command == "GET":
                with be.lock:
                    out = {"ok": True, "requests": list(be.requests)}
            elif path == "/__control/chat" and self.command == "GET":
                with be.lock:
                    out = {"ok": True, "groups": {g: [dict(m) for m in items] for g, items in be.chat.items()}}
            elif path == "/__control/requests" and self.command == "DELETE" or \
                    path == "/__control/clear-requests" and self.command == "POST":
                with be.lock:
                    be.requests.clear()
                out = {"ok": True}
            elif path == "/__control/sample" and self.command == "POST":
                with be.lock:
                    if "classes" in args:
                        be.extra_classes = max(0, min(100000, int(args["classes"])))
                    if "history" in args:
                        be.extra_messages = max(0, min(100000, int(args["history"])))
                    for key in ("version", "forcedupdate", "description"):
                        if key in args:
                            be.version[key] = args[key]
                out = {"ok": True}
            elif path == "/__control/login" and self.command == "POST":
                tenant = args.get("tenant", next(iter(be.sample.tenants)))
                phone = args.get("phone")
                if (tenant, phone) not in be.sample.users:
                    raise ValueError("no such user")
                out = {"ok": True, "token": be.login(tenant, phone)}
            elif path == "/__control/im-broker" and self.command == "POST":
                out = {"ok": be.recorder.follow(int(args["port"]), str(args["state_dir"]), wait=10)}
            elif path == "/__control/info" and self.command == "GET":
                out = {"ok": True, "port": self.server.https_port, "http_port": self.server.http_port,
                       "ca": be.pki["ca"], "settings": os.path.join(be.state_dir, "settings.ini"),
                       "publisher_key": be.pki["publisher_hex"], "foreign_key": be.pki["foreign_hex"]}
            else:
                self.send_whole(404, JSON_TYPE, b'{"ok":false,"error":"unknown control path"}')
                return
            self.send_whole(200, JSON_TYPE, json.dumps(out, ensure_ascii=False).encode())
        except (ValueError, TypeError, KeyError) as e:
            self.send_whole(400, JSON_TYPE, json.dumps({"ok": False, "error": str(e)}).encode())

    # --- REST routes -------------------------------------------------------------------------

    def route(self, target, body):
        parts = urlsplit(target)
        path = parts.path
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        if host in EXTRA_HOSTS or path.startswith(("/pictures/", "/updates/", "/uploads/")):
            found = self.static_file(host, path)
            if found is not None:
                return found
        for prefix, table in ROUTES:
            if path.startswith(prefix):
                rest = path[len(prefix):]
                for pattern, method, func in table:
                    m = re.fullmatch(pattern, rest)
                    if m:
                        if method != self.command:
                            return self.gateway_error(405, "Method Not Allowed", path)
                        return 200, JSON_TYPE, func(self, body, *m.groups()), []
        return self.gateway_error(404, "Not Found", path)

    def gateway_error(self, status, text, path):
        # What the service gateway answers for an unknown route: no envelope, no "code".
        return status, JSON_TYPE, {"timestamp": int(time.time() * 1000), "status": status,
                                   "error": text, "path": path}, []

    def static_file(self, host, path):
        be = self.backend
        if self.command not in ("GET", "HEAD"):
            return None
        name = path[len("/pictures"):] if path.startswith("/pictures/") else path
        if path.startswith("/updates/"):
            data = be.installer_files().get(path[len("/updates/"):])
            if data is not None:
                return 200, "application/octet-stream", data, []
        elif path.startswith("/uploads/"):
            with be.lock:
                data = be.uploads.get(path[len("/uploads/"):])
            if data is not None:
                return 200, "application/zip", data, []
        else:
            data = be.picture(name)
            if data is not None:
                ctype = "application/octet-stream" if name.endswith(".bin") else "image/png"
                return 200, ctype, data, []
        if host in EXTRA_HOSTS:
            return 404, "text/html", b"<html><body><h1>404 Not Found</h1></body></html>", []
        return None

    # --- helpers of the routes ---

    def json_body(self, body, required=()):
        try:
            obj = json.loads(body.decode("utf-8")) if body else None
        except (UnicodeDecodeError, ValueError):
            obj = None
        if not isinstance(obj, dict):
            raise Reply(CODE_BAD_PARAMS, "参数格式错误")
        for key in required:
            if key not in obj:
                raise Reply(CODE_BAD_PARAMS, "缺少参数: %s" % key)
        return obj

    def tenant(self):
        domain = self.headers.get("Remote-Host") or ""
        domain = domain.strip()
        if domain not in self.backend.sample.tenants:
            raise Reply(CODE_NO_TENANT, "租户不存在")
        return domain

    def user(self):
        tenant = self.tenant()
        token = self.headers.get("Authorization") or ""
        user = self.backend.session(token, tenant)
        if user is None:
            raise Reply(CODE_LOGIN_EXPIRED, "登录已失效，请重新登录")
        return tenant, user, token


# Each route: (regular expression on the rest of the path, method, function(handler, body, *groups)).

def r_company_url(h, body, domain):
    t = h.backend.sample.tenants.get(domain)
    if t is None:
        raise Reply(CODE_NO_TENANT, "企业不存在")
    return envelope(0, "success", {"logoUrl": t["logoUrl"], "platformName": t["platformName"],
                                   "companyId": t["companyId"], "url": t["domain"]})


def r_config(h, body):
    t = h.backend.sample.tenants[h.tenant()]
    return envelope(0, "success", {"color": t["color"], "logoUrl": t["logoUrl"],
                                   "platomName": t["platformName"], "serviceTel": t["serviceTel"],
                                   "registerVisible": t["registerVisible"]})


def r_version(h, body):
    req = h.json_body(body, ("type", "businessId"))
    if req["type"] != "windows" or req["businessId"] != 9:
        raise Reply(CODE_BAD_PARAMS, "不支持的客户端类型")
    v = h.backend.version
    url = "https://%s/updates/%s" % (DOWNLOAD_HOST, h.backend.installer_name())
    return envelope(0, "success", {"url": url, "forcedupdate": v.get("forcedupdate", 0),
                                   "version": v.get("version", ""),
                                   "description": v.get("description", "")})


def valid_phone(phone):
    return isinstance(phone, str) and re.fullmatch(r"1\d{10}", phone) is not None


def r_sendcode(h, body):
    tenant = h.tenant()
    req = h.json_body(body, ("phone",))
    phone = req["phone"]
    if not valid_phone(phone):
        raise Reply(CODE_BAD_PARAMS, "手机号格式不正确")
    if (tenant, phone) not in h.backend.sample.users:
        raise Reply(CODE_NO_USER, "该手机号未注册")
    be = h.backend
    now = time.time()
    with be.lock:
        sent = be.sms_sent.get((tenant, phone))
        if sent is not None and now - sent < SMS_RESEND_SECONDS:
            raise Reply(CODE_SMS_TOO_SOON, "短信已发送，请稍后再试")
        be.sms_sent[(tenant, phone)] = now
    return envelope(0, "success")


def r_token_exist(h, body):
    tenant = h.tenant()
    req = h.json_body(body, ("username",))
    if h.backend.has_live_login(tenant, req["username"]):
        return envelope(CODE_HAS_LOGIN, "该账号已在其他地方登录", True)
    return envelope(0, "success", False)


def checked_login(h, body, phone_key, secret_key, expected, code, text):
    tenant = h.tenant()
    req = h.json_body(body, (phone_key, secret_key))
    user = h.backend.sample.users.get((tenant, req[phone_key]))
    if user is None:
        raise Reply(CODE_NO_USER, "用户不存在")
    if req[secret_key] != expected(user):
        raise Reply(code, text)
    return envelope(0, "success", h.backend.login(tenant, user["phone"]))


def r_login(h, body):
    # The client sends the MD5 of the password as 32 lowercase hex digits.
    return checked_login(h, body, "username", "password", lambda u: u["md5"],
                         CODE_BAD_PASSWORD, "用户名或密码错误")


def r_login_by_code(h, body):
    return checked_login(h, body, "phone", "checkCode", lambda u: h.backend.sample.sms_code,
                         CODE_BAD_SMS_CODE, "验证码错误或已失效")


def r_user_info(h, body):
    tenant, user, _ = h.user()
    company = h.backend.sample.tenants[tenant]["companyId"]
    return envelope(0, "success", {"userId": user["userId"], "nickname": user["nickname"],
                                   "companyId": company, "phone": user["phone"]})


def r_logout(h, body):
    _, _, token = h.user()
    h.backend.logout(token)
    return envelope(0, "success")


def r_usersig(h, body):
    _, user, _ = h.user()
    # The signature the message broker's credentials file holds for this user (broker.py).
    return envelope(0, "success", imsig.user_sig(h.backend.sig_key, user["userId"]))


def class_json(c):
    return {"busId": c["busId"], "businessId": c["businessId"], "id": c["id"],
            "coverUrl": c["coverUrl"], "name": c["name"], "startTime": c["startTime"],
            "endTime": c["endTime"], "zoomMettingNumber": c["meetingNumber"],
            "zoomEmail": c["zoomEmail"], "zoomPwd": c["zoomPwd"]}


def page_args(req):
    try:
        page = int(req["pageNum"])
        size = int(req["pageSize"])
    except (TypeError, ValueError):
        raise Reply(CODE_BAD_PARAMS, "分页参数错误")
    if page < 1 or size < 1 or size > PAGE_SIZE_MAX:
        raise Reply(CODE_BAD_PARAMS, "分页参数错误")
    return page, size


def r_class_list(h, body):
    tenant, _, _ = h.user()
    req = h.json_body(body, ("pageNum", "pageSize"))
    page, size = page_args(req)
    items = h.backend.class_list(tenant)
    chosen = items[(page - 1) * size:page * size]
    return envelope(0, "success", {"total": len(items), "pageNum": page, "pageSize": size,
                                   "list": [class_json(c) for c in chosen]})


def r_can_join(h, body, bus_id, business_id):
    tenant, _, _ = h.user()
    c = h.backend.find_class(tenant, "busId", bus_id)
    if c is None or str(c["businessId"]) != business_id:
        raise Reply(CODE_NO_CLASS, "课程不存在")
    if c.get("ended"):
        raise Reply(CODE_CLASS_ENDED, "课程已结束，无法进入")
    return envelope(0, "success", True)


def r_meeting_number(h, body, number):
    tenant, _, _ = h.user()
    c = h.backend.find_class(tenant, "meetingNumber", int(number))
    if c is None:
        raise Reply(CODE_NO_MEETING, "会议号不存在")
    return envelope(0, "success", {"busId": c["busId"], "businessId": c["businessId"],
                                   "name": c["name"]})


def r_im_group(h, body):
    tenant, _, _ = h.user()
    req = h.json_body(body, ("busId", "businessId"))
    c = h.backend.find_class(tenant, "busId", req["busId"])
    if c is None or str(c["businessId"]) != str(req["businessId"]):
        raise Reply(CODE_NO_CLASS, "课程不存在")
    return envelope(0, "success", c["groupId"])


def r_history(h, body):
    h.user()
    req = h.json_body(body, ("pageNum", "pageSize", "params"))
    page, size = page_args(req)
    params = req["params"] if isinstance(req["params"], dict) else {}
    group = params.get("groupId")
    if not isinstance(group, str) or not group:
        raise Reply(CODE_BAD_PARAMS, "缺少参数: groupId")
    items = h.backend.history(group)
    if params.get("orderBy") == "asc":
        items.reverse()
    out = []
    for m in items[(page - 1) * size:page * size]:
        entry = {"id": m["id"], "groupId": m["groupId"], "fromAccount": m["fromAccount"],
                 "nickName": m["nickName"],
                 "imImage": "https://%s/logos/avatar-%s.png" % (PICTURE_HOST, m["fromAccount"]),
                 "msgSeq": m["id"] - 70000, "msgTime": m["msgTime"], "type": "GROUP",
                 "createTime": m["msgTime"] + 120, "updateTime": m["msgTime"] + 120,
                 "isDeleted": 1 if m.get("deleted") else 0}
        if not m.get("deleted"):
            entry["msgBody"] = msg_body(m["elems"])
        out.append(entry)
    return envelope(0, "success", {"total": len(items), "list": out})


def r_upload(h, body):
    h.user()
    parts = parse_multipart(body, h.headers.get("Content-Type"))
    files = [p for p in parts or [] if p["name"] == "file" and p["filename"] is not None]
    if not files:
        raise Reply(CODE_BAD_PARAMS, "缺少上传文件")
    be = h.backend
    with be.lock:
        name = "%d-%s" % (len(be.uploads) + 1, os.path.basename(files[0]["filename"]) or "file")
        be.uploads[name] = files[0]["data"]
    folder = os.path.join(be.state_dir, "uploads")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(files[0]["data"])
    return envelope(0, "success", "https://%s/uploads/%s" % (FILES_HOST, name))


def r_log_save(h, body):
    tenant, _, _ = h.user()
    req = h.json_body(body, ("companyId", "description", "name", "type", "url", "version"))
    if req["companyId"] != h.backend.sample.tenants[tenant]["companyId"]:
        raise Reply(CODE_BAD_PARAMS, "企业不匹配")
    if not isinstance(req["url"], str) or not req["url"]:
        raise Reply(CODE_BAD_PARAMS, "缺少参数: url")
    return envelope(0, "success")


ROUTES = [
    ("/kpr/ov-user-api-ntk/", [(r"company/url/([^/]+)", "GET", r_company_url)]),
    ("/ov-user/", [
        (r"config/get", "POST", r_config),
        (r"user/token/exist", "POST", r_token_exist),
        (r"user/login", "POST", r_login),
        (r"user/loginbycode", "POST", r_login_by_code),
        (r"user/", "GET", r_user_info),
        (r"user/logout", "GET", r_logout),
    ]),
    ("/ov-thrid/", [(r"sms/sendcode", "POST", r_sendcode)]),
    ("/ov-vms/", [
        (r"sig/get/usersig", "POST", r_usersig),
        (r"im/get/index", "POST", r_im_group),
        (r"im/message/getImMessageHistory", "POST", r_history),
        (r"vms/asset/file", "POST", r_upload),
    ]),
    ("/kpr/ov-business-api/", [
        (r"video/launch/list", "POST", r_class_list),
        (r"video/canJoin/([^/]+)/(\d{1,10})", "GET", r_can_join),
        (r"video/get/mettingnumb/(\d{1,20})", "GET", r_meeting_number),
    ]),
    ("/kpr/ov-client-api-ntk/", [(r"version/getNewClientVersion", "POST", r_version)]),
    ("/ov-cms/", [(r"clientlogs/save", "POST", r_log_save)]),
]


# --------------------------------------------------------------------------------------------
# Servers

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, port, handler, tls_context, quiet):
        self.tls_context = tls_context
        self.quiet = quiet
        super().__init__((LOOPBACK, port), handler)

    def finish_request(self, request, client_address):
        # Replies go out in several writes (head, body, chunks): without this, Nagle's
        # algorithm holds each later write until the client's delayed acknowledgement.
        try:
            request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except OSError:
            pass
        # The TLS handshake runs on the connection's own thread, so a slow client cannot
        # hold up the accepting loop.
        if self.tls_context is not None:
            try:
                request.settimeout(30)
                request = self.tls_context.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (OSError, ssl.SSLError):
                request.close()
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        if not self.quiet:
            super().handle_error(request, client_address)


class PlainHandler(Handler):
    scheme = "http"


def write_settings(state_dir, port, http_port, pki, file_version=None):
    connect = []
    for host in EXTRA_HOSTS:
        connect.append("%s:443:%s:%d" % (host, LOOPBACK, port))
        connect.append("%s:80:%s:%d" % (host, LOOPBACK, http_port))
    lines = [
        "[build]",
        "host.production=localhost:%d" % port,
        "host.second=localhost:%d" % port,
        "host.test=localhost:%d" % port,
        "suffix.production=" + SUFFIX_PRODUCTION,
        "suffix.second=" + SUFFIX_SECOND,
        "suffix.test=" + SUFFIX_TEST,
        "ca.bundle=" + pki["ca"],
        "publisher.keys=" + pki["publisher_hex"],
        "net.connect_to=" + ",".join(connect),
    ]
    if file_version:
        lines.append("file.version=" + file_version)
    path = os.path.join(state_dir, "settings.ini")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".tmp", path)
    return path


def watch_parent(pid, state_dir, remove_state):
    while True:
        time.sleep(0.5)
        if os.getppid() != pid:
            if remove_state:
                shutil.rmtree(state_dir, ignore_errors=True)
            os._exit(0)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Local HTTPS back end for tests and local runs.")
    ap.add_argument("--port", type=int, default=0, help="HTTPS port on 127.0.0.1 (0: a free one)")
    ap.add_argument("--http-port", type=int, default=0,
                    help="plain-HTTP port for http:// picture URLs (0: a free one)")
    ap.add_argument("--state-dir", required=True, help="folder for the CA, keys and settings.ini")
    ap.add_argument("--ready-file", help="written with the HTTPS port once listening")
    ap.add_argument("--sample-dir", default=os.path.join(HERE, "sample"))
    ap.add_argument("--quiet", action="store_true", help="no line per request on stderr")
    ap.add_argument("--parent-pid", type=int, default=0,
                    help="end when this process is gone (a test that crashed leaves no server)")
    ap.add_argument("--remove-state-when-orphaned", action="store_true",
                    help="with --parent-pid: delete the state folder when that process is gone")
    ap.add_argument("--im-broker", type=int, default=0,
                    help="port of the IM broker (broker.py) whose group messages become the chat history")
    ap.add_argument("--im-broker-state", help="that broker's state folder (default: --state-dir)")
    ap.add_argument("--offer-update", action="store_true",
                    help="leave the program at its own file version, so that the version check "
                         "offers the update (without it the program counts as up to date)")
    ap.add_argument("--installer", help="a package to serve as the update, signed with the "
                                        "publisher test key (default: a generated test installer)")
    args = ap.parse_args(argv)

    state_dir = os.path.abspath(args.state_dir)
    if args.parent_pid > 0:
        threading.Thread(target=watch_parent, daemon=True,
                         args=(args.parent_pid, state_dir, args.remove_state_when_orphaned)).start()
    os.makedirs(state_dir, exist_ok=True)
    pki = make_pki(state_dir)
    installer = os.path.abspath(args.installer) if args.installer else None
    backend = Backend(Sample(args.sample_dir), state_dir, pki, installer)
    backend.installer_files()   # signed now, so that the state folder holds them from the start
    Handler.backend = backend
    if args.im_broker:
        backend.recorder.follow(args.im_broker, args.im_broker_state or state_dir)

    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(pki["cert"], pki["key"])
    https = Server(args.port, Handler, ctx, args.quiet)
    plain = Server(args.http_port, PlainHandler, None, args.quiet)
    port, http_port = https.server_address[1], plain.server_address[1]
    for srv in (https, plain):
        srv.https_port, srv.http_port = port, http_port
    up_to_date = None if args.offer_update else backend.sample.version.get("version")
    settings = write_settings(state_dir, port, http_port, pki, up_to_date)

    threading.Thread(target=plain.serve_forever, daemon=True).start()
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n%d\n" % (port, http_port))
        os.replace(tmp, args.ready_file)
    sys.stderr.write("local back end: https://localhost:%d (http %d), settings %s\n"
                     % (port, http_port, settings))
    sys.stderr.flush()
    try:
        https.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
