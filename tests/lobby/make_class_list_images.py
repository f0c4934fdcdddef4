#!/usr/bin/env python3
"""Draws the class list's pictures (our own flat artwork) into skin/image/, in the look of the
login windows: the default cover, the pictures of the empty and error pages, the white window
buttons of the green title band, and the loading animation of the two overlays (a GIF, drawn
at twice its shown size so that it stays sharp at 200 %).

Uses the shape helpers of skin_drawing.py; the GIF writer (LZW) is below. Run again after
changing a shape; the pictures are committed.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skin_drawing import (GREEN, WHITE, circle, polyline, rect, render, ring, rounded_rect,  # noqa: E402
                          scaled, target_folder, triangle, write_scaled)

SLATE = (0x2E, 0x34, 0x3A)     # cover ground
BODY = (0x23, 0x27, 0x2B)      # the class list's card area (and the overlays)
LIGHT = (0xA6, 0xA6, 0xA6)     # the cards' secondary text colour
PALE_GREEN = (0x5B, 0xCE, 0x96)
DARK_GREEN = (0x22, 0x87, 0x56)
RED = (0xE8, 0x4B, 0x4B)


def images(k):
    def s(fn):
        return scaled(fn, k)
    out = {}
    # Default cover, 224x126: a slate card with a play ring and two text bars.
    out["meeting_logo.png"] = (224, 126, [
        (s(rect(0, 0, 224, 126)), SLATE),
        (s(rounded_rect(0, 96, 224, 126, 0)), (0x35, 0x3C, 0x43)),
        (s(ring(112, 50, 26, 20)), GREEN),
        (s(triangle((104, 37), (104, 63), (126, 50))), GREEN),
        (s(rounded_rect(16, 106, 96, 112, 3)), (0x55, 0x5E, 0x66)),
        (s(rounded_rect(16, 116, 64, 120, 2)), (0x48, 0x50, 0x58)),
    ])
    # White minimise and close marks for the green title band, 16x16, normal and hot.
    dash = polyline([(4, 8.5), (12, 8.5)], 1.1)
    cross = polyline([(4, 4), (12, 12)], 1.1)
    cross2 = polyline([(12, 4), (4, 12)], 1.1)
    out["min_white.png"] = (16, 16, [(s(dash), WHITE)])
    out["min_white_hot.png"] = (16, 16, [(s(circle(8, 8, 8)), DARK_GREEN), (s(dash), WHITE)])
    out["close_white.png"] = (16, 16, [(s(cross), WHITE), (s(cross2), WHITE)])
    # The error page, 160x120: a cloud with a broken link and a warning mark.
    cloud = [circle(62, 62, 22), circle(88, 52, 28), circle(112, 66, 18), rounded_rect(44, 60, 128, 84, 12)]
    out["list_error.png"] = (160, 120, [(s(c), (0x3A, 0x41, 0x48)) for c in cloud] + [
        (s(polyline([(64, 70), (76, 70)], 3)), LIGHT),
        (s(polyline([(96, 70), (108, 70)], 3)), LIGHT),
        (s(polyline([(80, 64), (84, 76)], 1.6)), LIGHT),
        (s(polyline([(88, 64), (92, 76)], 1.6)), LIGHT),
        (s(circle(120, 92, 14)), RED),
        (s(rounded_rect(118.3, 83, 121.7, 95, 1.5)), WHITE),
        (s(circle(120, 99.5, 2)), WHITE),
    ])
    # The empty page, 160x120: an empty calendar sheet.
    out["list_empty.png"] = (160, 120, [
        (s(rounded_rect(40, 22, 120, 102, 8)), (0x3A, 0x41, 0x48)),
        (s(rounded_rect(40, 22, 120, 42, 8)), GREEN),
        (s(rect(40, 34, 120, 42)), GREEN),
        (s(rounded_rect(56, 14, 62, 30, 3)), LIGHT),
        (s(rounded_rect(98, 14, 104, 30, 3)), LIGHT),
    ] + [(s(rounded_rect(52 + 20 * (i % 3), 52 + 16 * (i // 3), 68 + 20 * (i % 3), 60 + 16 * (i // 3), 2)),
          (0x4A, 0x52, 0x5A)) for i in range(6)])
    return out


def blend(fg, bg, a):
    return tuple(round(f * a + b * (1 - a)) for f, b in zip(fg, bg))


def spinner_frames(size, count, ground):
    """`count` frames of twelve dots on a ring, the bright one moving round, on `ground`."""
    frames = []
    r_ring, r_dot = size * 0.36, size * 0.075
    c = size / 2
    for f in range(count):
        layers = [(rect(0, 0, size, size), ground)]
        for i in range(12):
            age = (f - i) % 12  # 0: the leading dot
            shade = blend(GREEN, ground, max(0.18, 1 - age / 8))
            ang = 2 * math.pi * i / 12 - math.pi / 2
            layers.append((circle(c + r_ring * math.cos(ang), c + r_ring * math.sin(ang), r_dot), shade))
        frames.append(render(size, size, layers))
    return frames


def lzw(indices, min_size=8):
    """GIF's variable-length LZW, packed into bytes."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    w = b""
    for i in indices:
        wk = w + bytes([i])
        if wk in table:
            w = wk
            continue
        emit(table[w], size)
        if next_code < 4093:
            table[wk] = next_code
            if next_code == (1 << size) and size < 12:
                size += 1
            next_code += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        w = bytes([i])
    if w:
        emit(table[w], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, size, frames, delay_cs):
    palette = []
    index = {}
    indexed = []
    for frame in frames:
        row = []
        for r, g, b, _ in frame:
            key = (r, g, b)
            if key not in index:
                index[key] = len(palette)
                palette.append(key)
            row.append(index[key])
        indexed.append(row)
    if len(palette) > 256:
        raise SystemExit("%s: %d colours, more than a GIF holds" % (path, len(palette)))
    palette += [(0, 0, 0)] * (256 - len(palette))
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF7, 0, 0))
    for rgb in palette:
        gif += bytes(rgb)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for row in indexed:
        gif += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0) + b"\x08"
        data = lzw(row)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            gif += bytes([len(block)]) + block
        gif += b"\x00"
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


def quantised(frames, step=8):
    """Rounds the colours so that the frames share one palette of at most 256 entries."""
    return [[tuple(min(255, round(v / step) * step) for v in px[:3]) + (255,) for px in frame] for frame in frames]


def ground_kept(frames, ground):
    """The frames with their colours rounded to share one palette, but the ground left exact:
    rounded, it would show as a square a little off the window around the animation."""
    exact = tuple(ground) + (255,)
    return [[exact if px[:3] == tuple(ground) else q for px, q in zip(frame, rounded)]
            for frame, rounded in zip(frames, quantised(frames))]


def main():
    target = target_folder()
    write_scaled(target, images)
    # Shown 48x48; drawn 96x96 and scaled down smoothly at 100 %.
    write_gif(os.path.join(target, "loading.gif"), 96, ground_kept(spinner_frames(96, 12, BODY), BODY), 8)


if __name__ == "__main__":
    main()
