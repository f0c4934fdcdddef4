"""The IM user signatures: what the back end's "usersig" route issues and what the message
broker's credentials file holds. One secret key per state folder, made at first start."""

import base64
import hashlib
import hmac
import os
import secrets


def load_key(state_dir):
    path = os.path.join(state_dir, "usersig.key")
    if not os.path.exists(path):
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(secrets.token_hex(32))
    with open(path) as f:
        return bytes.fromhex(f.read().strip())


def user_sig(key, user_id):
    digest = hmac.new(key, ("usersig:" + user_id).encode(), hashlib.sha256).digest()
    return "eJw" + base64.b64encode(digest * 3).decode().rstrip("=")
