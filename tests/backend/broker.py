#!/usr/bin/env python3
"""Starts a Mosquitto broker (MQTT 5) on 127.0.0.1 for the IM SDK stand-in, with a
configuration made at start in the state folder: a credentials file holding every sample user
with the signature that the back end's "usersig" route issues for it (same state folder, same
key), an access list that lets each user write only its own messages and membership, and the
users' nicknames as retained profiles. Runs until SIGTERM, or until --parent-pid is gone."""

import argparse
import json
import os
import pwd
import secrets
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import imsig  # noqa: E402
from mqtt import BACKEND_USER, publish_retained  # noqa: E402

DEFAULT_APP_IDS = ["1400000001", "1400000002", "1400000003"]

ACL = """# Made at start by broker.py.
user %s
topic write olvex-im/+/u/+/profile
topic read olvex-im/+/g/+/msg/+

pattern read olvex-im/+/u/+/profile
pattern readwrite olvex-im/+/u/%%u/sync
pattern readwrite olvex-im/+/g/+/info
pattern readwrite olvex-im/+/g/+/member/%%u
pattern write olvex-im/+/g/+/msg/%%u
pattern read olvex-im/+/g/+/msg/+
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_private(path, text):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--state-dir", required=True)
    ap.add_argument("--sample-dir", default=os.path.join(HERE, "sample"))
    ap.add_argument("--port", type=int, default=18883, help="0 = a free port")
    ap.add_argument("--app-id", action="append", help="IM application ids whose profiles are set")
    ap.add_argument("--ready-file")
    ap.add_argument("--parent-pid", type=int)
    args = ap.parse_args()

    state = os.path.abspath(args.state_dir)
    os.makedirs(state, exist_ok=True)
    key = imsig.load_key(state)
    with open(os.path.join(args.sample_dir, "users.json"), encoding="utf-8") as f:
        users = {u["userId"]: u["nickname"] for u in json.load(f)["users"]}
    backend_password = secrets.token_hex(16)

    passwd = os.path.join(state, "broker.passwd")
    write_private(passwd, "".join("%s:%s\n" % (uid, imsig.user_sig(key, uid)) for uid in users) +
                  "%s:%s\n" % (BACKEND_USER, backend_password))
    subprocess.run(["mosquitto_passwd", "-U", passwd], check=True, stdout=subprocess.DEVNULL)
    # The back end's own login, for server.py to record what is said in the groups.
    write_private(os.path.join(state, "broker-backend.secret"), backend_password + "\n")
    acl = os.path.join(state, "broker.acl")
    write_private(acl, ACL % BACKEND_USER)
    # The users' signatures for the tests' own clients (a test folder; the program asks "usersig").
    write_private(os.path.join(state, "im-users.tsv"),
                  "".join("%s\t%s\t%s\n" % (uid, imsig.user_sig(key, uid), nick) for uid, nick in users.items()))

    me = pwd.getpwuid(os.getuid()).pw_name
    log = open(os.path.join(state, "broker.log"), "ab")
    proc, port = None, args.port
    for _ in range(5):
        port = args.port or free_port()
        conf = os.path.join(state, "broker.conf")
        write_private(conf, "\n".join([
            "# Made at start by broker.py.",
            "user " + me,                    # as root, mosquitto would switch to its own user
            "per_listener_settings false",
            "allow_anonymous false",
            "persistence false",
            "password_file " + passwd,
            "acl_file " + acl,
            "max_keepalive 60",
            # A class's burst reaches a slower member whole: the default keeps only 1,000
            # messages queued per client and drops the rest.
            "max_queued_messages 100000",
            "set_tcp_nodelay true",  # small messages go out at once
            "log_dest stderr",
            "log_type error",
            "log_type warning",
            "listener %d 127.0.0.1" % port,
            ""]))
        proc = subprocess.Popen(["mosquitto", "-c", conf], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        deadline = time.time() + 10
        while time.time() < deadline and proc.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.02)
        if proc.poll() is None:
            write_private(os.path.join(state, "mosquitto.pid"), "%d\n" % proc.pid)
            break
        if args.port:
            sys.exit("mosquitto ended at start (see %s)" % log.name)
    else:
        sys.exit("mosquitto did not start")

    def stop(*_):
        proc.terminate()
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            proc.kill()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    app_ids = args.app_id or DEFAULT_APP_IDS
    publish_retained(port, backend_password,
                     [("olvex-im/%s/u/%s/profile" % (app, uid), nick) for app in app_ids for uid, nick in users.items()])
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.ready_file)

    while proc.poll() is None:
        if args.parent_pid:
            try:
                os.kill(args.parent_pid, 0)
            except ProcessLookupError:
                stop()
        time.sleep(0.3)
    sys.exit(proc.returncode)


if __name__ == "__main__":
    main()
