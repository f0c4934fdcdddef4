#!/usr/bin/env python3
"""Draws the lobby's skin pictures (flat shapes, our own artwork) into skin/image/.

Plain Python, with the shape helpers of skin_drawing.py. Run again after changing a shape; the
PNGs are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skin_drawing import (GREEN, GREY, WHITE, circle, polyline, ring, rounded_rect,  # noqa: E402
                          scaled, target_folder, triangle, write_scaled)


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
    write_scaled(target_folder(), images)


if __name__ == "__main__":
    main()
