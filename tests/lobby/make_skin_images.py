#!/usr/bin/env python3
"""Draws the lobby's skin pictures (flat shapes, our own artwork) into skin/image/.

Plain Python: shapes are sampled 4x4 per pixel for smooth edges and written as RGBA PNGs
with zlib. Run again after changing a shape; the PNGs are committed.
"""
import math
import os
import struct
import sys
import zlib

GREEN = (0x32, 0xC2, 0x7C)
GREY = (0x65, 0x65, 0x65)
WHITE = (0xFF, 0xFF, 0xFF)
DARK = (0x33, 0x3A, 0x40)
SS = 4  # samples per pixel and axis


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, layers):
    """layers: list of (inside(x, y) -> bool, rgb); later layers paint over earlier ones."""
    pixels = []
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    for inside, rgb in layers:
                        if inside(x, y):
                            colour = rgb
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / (SS * SS))))
    return pixels


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def polyline(points, half_width):
    def seg_dist(x, y, a, b):
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy))
    def inside(x, y):
        return any(seg_dist(x, y, points[i], points[i + 1]) <= half_width for i in range(len(points) - 1))
    return inside


def triangle(a, b, c):
    def sign(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    def inside(x, y):
        p = (x, y)
        d1, d2, d3 = sign(p, a, b), sign(p, b, c), sign(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def scaled(fn, k):
    return lambda x, y: fn(x / k, y / k)


def images(k):
    """Every picture at scale k (1 = 100 %, 2 = 200 %), as name -> (w, h, layers)."""
    def s(fn):
        return scaled(fn, k)
    out = {}
    # Default logo, 80x40: a green badge with a white ring and a play mark.
    out["logo.png"] = (80, 40, [
        (s(rounded_rect(2, 2, 78, 38, 8)), GREEN),
        (s(ring(24, 20, 12, 8.5)), WHITE),
        (s(triangle((21, 14), (21, 26), (30, 20))), WHITE),
        (s(rounded_rect(42, 13, 70, 17, 2)), WHITE),
        (s(rounded_rect(42, 23, 62, 27, 2)), WHITE),
    ])
    # Program icon, 64x64.
    out["app_icon.png"] = (64, 64, [
        (s(rounded_rect(2, 2, 62, 62, 14)), GREEN),
        (s(ring(32, 32, 20, 14.5)), WHITE),
        (s(triangle((27, 22), (27, 42), (43, 32))), WHITE),
    ])
    # Drop-down marks for the tenant field, drawn into a 16x10 destination.
    out["combo_open_icon.png"] = (16, 10, [(s(polyline([(3, 3), (8, 7.5), (13, 3)], 1.3)), GREY)])
    out["combo_close_icon.png"] = (16, 10, [(s(polyline([(3, 7.5), (8, 3), (13, 7.5)], 1.3)), GREY)])
    # Close button of the frameless windows, 16x16, normal and hot.
    cross = polyline([(4, 4), (12, 12)], 1.1)
    cross2 = polyline([(12, 4), (4, 12)], 1.1)
    out["close_normal.png"] = (16, 16, [(s(cross), GREY), (s(cross2), GREY)])
    out["close_hot.png"] = (16, 16, [(s(circle(8, 8, 8)), (0xE8, 0x4B, 0x4B)), (s(cross), WHITE), (s(cross2), WHITE)])
    # Check box of "remember the password", 16x16.
    out["check_off.png"] = (16, 16, [(s(rounded_rect(1, 1, 15, 15, 3)), (0xB0, 0xB0, 0xB0)),
                                      (s(rounded_rect(2.2, 2.2, 13.8, 13.8, 2)), WHITE)])
    out["check_on.png"] = (16, 16, [(s(rounded_rect(1, 1, 15, 15, 3)), GREEN),
                                     (s(polyline([(4.2, 8.2), (7, 11), (12, 5)], 1.2)), WHITE)])
    # Underline of the selected login tab, 60x3.
    out["tab_line.png"] = (60, 3, [(s(rounded_rect(0, 0, 60, 3, 1.5)), GREEN)])
    # Field frame, 9-sliceable 20x20 (1 px grey border, rounded).
    out["edit_frame.png"] = (20, 20, [(s(rounded_rect(0.5, 0.5, 19.5, 19.5, 4)), (0xD6, 0xD9, 0xDC)),
                                       (s(rounded_rect(1.5, 1.5, 18.5, 18.5, 3)), WHITE)])
    return out


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "..", "skin", "image")
    os.makedirs(target, exist_ok=True)
    for k, suffix in ((1, ""), (2, "@2x")):
        for name, (w, h, layers) in images(k).items():
            base, ext = os.path.splitext(name)
            write_png(os.path.join(target, base + suffix + ext), w * k, h * k, render(w * k, h * k, layers))


if __name__ == "__main__":
    main()
