#!/usr/bin/env python3
"""Draws the go-live pictures (our own flat shapes) into skin/image/: the go-live button in its
three states, the waiting animation and the live badge's mark.

Plain Python on the lobby's shape helpers. Run again after changing a shape; the pictures are
committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lobby"))
from skin_drawing import (WHITE, circle, rect, render, ring, rounded_rect, scaled, target_folder,  # noqa: E402
                          write_scaled)
from make_class_list_images import blend, ground_kept, write_gif  # noqa: E402

RED = (0xE5, 0x38, 0x3B)
RED_HOT = (0xF0, 0x5A, 0x5D)
RED_PUSHED = (0xB8, 0x26, 0x29)
TOOLBAR = (0x1B, 0x1C, 0x1F)  # the meeting toolbar's ground, behind the go-live window


def arc(cx, cy, r_out, r_in, side):
    """The part of a ring on one side (-1 left, 1 right) within 45 degrees of the horizontal."""
    band = ring(cx, cy, r_out, r_in)
    return lambda x, y: band(x, y) and (x - cx) * side > abs(y - cy)


def broadcast(cx, cy):
    """A dot with two waves on each side: the live mark."""
    shapes = [circle(cx, cy, 2.6)]
    for side in (-1, 1):
        shapes.append(arc(cx, cy, 6.6, 5.0, side))
        shapes.append(arc(cx, cy, 10.2, 8.6, side))
    return lambda x, y: any(s(x, y) for s in shapes)


def images(k):
    def s(fn):
        return scaled(fn, k)
    out = {}
    # The go-live button, 82x41 in the 90x53 window: the mark at the left, the toolkit's text
    # ("开始直播") to its right.
    for name, colour in (("live_btn_normal.png", RED), ("live_btn_hot.png", RED_HOT),
                         ("live_btn_pushed.png", RED_PUSHED)):
        out[name] = (82, 41, [(s(rounded_rect(0, 0, 82, 41, 8)), colour), (s(broadcast(14, 20.5)), WHITE)])
    # The badge's mark, 14x14 before "直播中": a white dot in a white ring.
    out["live_badge_mark.png"] = (14, 14, [(s(ring(7, 7, 6.5, 5.2)), WHITE), (s(circle(7, 7, 3.2)), WHITE)])
    return out


def waiting_frames(size, count, ground):
    """The mark with its waves lighting up one after the other, on `ground`."""
    frames = []
    k = size / 28.0
    c = size / 2
    for f in range(count):
        lit = f % 4  # 0: the dot only, 1: inner waves, 2: both, 3: fading
        layers = [(rect(0, 0, size, size), ground), (circle(c, c, 2.8 * k), RED)]
        for n, (r_out, r_in) in enumerate(((6.8, 5.0), (10.6, 8.8))):
            shade = RED if lit > n and lit < 3 else blend(RED, ground, 0.3)
            for side in (-1, 1):
                layers.append((arc(c, c, r_out * k, r_in * k, side), shade))
        frames.append(render(size, size, layers))
    return frames


def main():
    target = target_folder()
    write_scaled(target, images)
    # Shown 32x32; drawn 64x64 so that it stays sharp at 200 %.
    write_gif(os.path.join(target, "live_waiting.gif"), 64, ground_kept(waiting_frames(64, 4, TOOLBAR), TOOLBAR), 30)


if __name__ == "__main__":
    main()
