"""The drawing helpers of the skin picture scripts (make_skin_images.py,
make_class_list_images.py): shapes as inside(x, y) tests, sampled 4x4 per pixel for smooth edges,
written as RGBA PNGs with zlib, each picture at 100 % and at 200 % ("@2x").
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


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def target_folder():
    """The folder named on the command line, else skin/image/ of this tree."""
    root = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "..", "skin", "image")
    os.makedirs(target, exist_ok=True)
    return target


def write_scaled(target, images):
    """images(k) -> {name: (width, height, layers)} at scale k; writes each at 1 and at 2."""
    for k, suffix in ((1, ""), (2, "@2x")):
        for name, (w, h, layers) in images(k).items():
            base, ext = os.path.splitext(name)
            write_png(os.path.join(target, base + suffix + ext), w * k, h * k, render(w * k, h * k, layers))
