#!/usr/bin/env python3
"""Draws the chat's skin pictures (flat shapes, our own artwork) into skin/image/.

Plain Python, with the shape helpers of tests/lobby/skin_drawing.py. Run again after changing a
shape; the PNGs are committed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lobby"))
from skin_drawing import (GREEN, WHITE, circle, polyline, rect, ring, rounded_rect,  # noqa: E402
                          scaled, target_folder, write_scaled)

BLACK = (0, 0, 0)
LIGHT = (0xD8, 0xDB, 0xDE)


def images(k):
    """Every picture at scale k (1 = 100 %, 2 = 200 %), as name -> (w, h, layers)."""
    def s(fn):
        return scaled(fn, k)
    out = {}
    # Bubble background, stretched under each chat message (the skin fades it to half).
    out["black.png"] = (16, 16, [(s(rect(0, 0, 16, 16)), BLACK)])
    # Emoji button of the input bar, 20x20: a light face with eyes and a smile.
    out["emoji_btn.png"] = (20, 20, [
        (s(ring(10, 10, 9, 7.8)), LIGHT),
        (s(circle(7, 8, 1.3)), LIGHT),
        (s(circle(13, 8, 1.3)), LIGHT),
        (s(polyline([(6, 12), (8, 14), (12, 14), (14, 12)], 0.8)), LIGHT),
    ])
    # Fold and unfold marks of the input row, 16x16.
    out["fold_left.png"] = (16, 16, [(s(polyline([(10, 3), (5, 8), (10, 13)], 1.1)), LIGHT)])
    out["unfold_right.png"] = (16, 16, [(s(polyline([(6, 3), (11, 8), (6, 13)], 1.1)), LIGHT)])
    # Chat bubble mark of the history option, 18x18, shown and hidden.
    bubble = rounded_rect(1.5, 2.5, 16.5, 13, 3)
    out["chat_shown.png"] = (18, 18, [(s(bubble), GREEN), (s(polyline([(5, 12), (4, 16), (9, 12.5)], 0.9)), GREEN),
                                      (s(rounded_rect(4.5, 6.8, 13.5, 8.4, 0.8)), WHITE)])
    out["chat_hidden.png"] = (18, 18, [(s(bubble), LIGHT), (s(polyline([(5, 12), (4, 16), (9, 12.5)], 0.9)), LIGHT),
                                       (s(polyline([(2, 2), (16, 16)], 0.9)), (0x60, 0x60, 0x60))])
    return out


def main():
    write_scaled(target_folder(), images)


if __name__ == "__main__":
    main()
