"""The little of MQTT 3.1.1 that the back end speaks to its IM broker as its own user:
connect, publish retained (QoS 1), subscribe and read what arrives."""

import secrets
import socket
import struct

BACKEND_USER = "olvex-backend"


def mqtt_string(b):
    return struct.pack("!H", len(b)) + b


def mqtt_packet(kind, body):
    n, length = len(body), b""
    while True:
        byte, n = n % 128, n // 128
        length += bytes([byte | (0x80 if n else 0)])
        if not n:
            return bytes([kind]) + length + body


def _recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("broker closed the connection")
        data += chunk
    return data


def read_packet(sock):
    head = _recv_exact(sock, 1)
    mult, n = 1, 0
    for _ in range(4):
        b = _recv_exact(sock, 1)[0]
        n += (b & 0x7F) * mult
        mult *= 128
        if not b & 0x80:
            break
    else:
        raise ConnectionError("malformed length")
    return head[0], _recv_exact(sock, n)


def connect(port, password, keepalive=30, timeout=5):
    """A connected socket, logged in as the back end's user (a clean session)."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        body = (mqtt_string(b"MQTT") + bytes([4, 0xC2]) + struct.pack("!H", keepalive) +
                mqtt_string(b"olvex-backend-" + secrets.token_hex(4).encode()) +
                mqtt_string(BACKEND_USER.encode()) + mqtt_string(password.encode()))
        s.sendall(mqtt_packet(0x10, body))
        kind, ack = read_packet(s)
        if kind != 0x20 or len(ack) < 2 or ack[1] != 0:
            raise PermissionError("broker refused the back end's login: %r" % ack)
        return s
    except BaseException:
        s.close()
        raise


def publish_retained(port, password, items):
    """Publishes each (topic, text) retained, QoS 1, and waits for each acknowledgement."""
    with connect(port, password) as s:
        for mid, (topic, text) in enumerate(items, 1):
            s.sendall(mqtt_packet(0x33, mqtt_string(topic.encode()) + struct.pack("!H", mid) + text.encode()))
            kind, _ = read_packet(s)
            if kind != 0x40:
                raise RuntimeError("no acknowledgement for %s" % topic)
        s.sendall(mqtt_packet(0xE0, b""))


def subscribe(sock, topic_filter, mid=1):
    """QoS 0 subscription; True when the broker granted it."""
    sock.sendall(mqtt_packet(0x82, struct.pack("!H", mid) + mqtt_string(topic_filter.encode()) + b"\x00"))
    while True:
        kind, body = read_packet(sock)
        if kind >> 4 == 9:
            return len(body) >= 3 and body[2] != 0x80


def ping(sock):
    sock.sendall(mqtt_packet(0xC0, b""))


def parse_publish(kind, body):
    """(topic, payload) of a PUBLISH packet, or None for another packet."""
    if kind >> 4 != 3 or len(body) < 2:
        return None
    n = struct.unpack("!H", body[:2])[0]
    topic = body[2:2 + n].decode("utf-8", "replace")
    rest = body[2 + n:]
    if (kind >> 1) & 3:  # QoS 1 or 2 carries a packet id
        rest = rest[2:]
    return topic, rest
