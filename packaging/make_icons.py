#!/usr/bin/env python3
"""Draws the program's icon for the desktop (hicolor theme) at the usual sizes: the same flat
shapes as the program icon of the skins (make_skin_images.py), scaled.

    make_icons.py OUTDIR    ->  OUTDIR/<N>x<N>/apps/olvex-interact.png for each size
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "lobby"))
from skin_drawing import GREEN, WHITE, render, ring, rounded_rect, scaled, triangle, write_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)


def layers(size):
    k = size / 64.0
    return [
        (scaled(rounded_rect(2, 2, 62, 62, 14), k), GREEN),
        (scaled(ring(32, 32, 20, 14.5), k), WHITE),
        (scaled(triangle((27, 22), (27, 42), (43, 32)), k), WHITE),
    ]


def main():
    out = sys.argv[1]
    for size in SIZES:
        folder = os.path.join(out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "olvex-interact.png"), size, size, render(size, size, layers(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
