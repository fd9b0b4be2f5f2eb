#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Looks for the balloon hint in screen dumps of the desktop program.

Reads the dumps (binary PPM files) with the standard library only, checks the
balloon's pixels against its geometry and writes a PNG of the part of the
screen that shows it.

usage: balloon_screen.py SHOWN.ppm GONE.ppm BALLOON_X BALLOON_Y BALLOON_W BALLOON_H
                         POINTER_X POINTER_Y DIALOG_Y OUT.png
"""
import os
import sys

import screen_dump

FILL = (255, 255, 128)  # the application's hint colour
# The screen's scale factor (QT_SCALE_FACTOR): every length of the balloon is
# that many device pixels per pixel of the program; the checkerboard stays
# one of device pixels.
S = int(os.environ.get("BALLOON_SCALE", "1"))
SHADOW = 8 * S


def read_ppm(path):
    """Rows of (r, g, b) pixels from a binary PPM file."""
    width, height, pixels = screen_dump.read_ppm(path)
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def write_png(path, rows):
    screen_dump.write_png(path, [bytes(c for px in row for c in px) for row in rows])


def main(argv):
    if len(argv) != 11:
        raise SystemExit(__doc__)
    shown, gone = read_ppm(argv[1]), read_ppm(argv[2])
    bx, by, bw, bh, px, py, dialog_y = (int(a) for a in argv[3:10])
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    def at(rows, x, y):
        return rows[by + y][bx + x]

    # The pointer sits at the window's bottom-left corner: the balloon is above
    # and to the right of it, its tail pointing down-left at the pointer.
    check(abs(bx - px) < S and abs(by + bh - py) < S,
          f"balloon {bw}x{bh} at ({bx},{by}) has its bottom-left corner at the pointer ({px},{py})")
    body_right, body_bottom = bw - SHADOW, bh - SHADOW - 19 * S
    body = [(x, y) for y in range(9 * S, body_bottom - 9 * S)
            for x in range(24 * S, body_right - 9 * S)]
    filled = sum(1 for x, y in body if at(shown, x, y) == FILL)
    check(filled > len(body) // 2, f"body in the hint colour ({filled} of {len(body)} pixels)")
    ink = sum(1 for x, y in body if sum(at(shown, x, y)) < 250)
    check(ink > 40 * S, f"caption drawn in the body ({ink} dark pixels)")
    tail = [(x, y) for y in range(bh - SHADOW - 12 * S, bh - SHADOW) for x in range(0, 14 * S)]
    check(any(at(shown, x, y) == FILL for x, y in tail), "tail filled down to the pointer")

    # Parts of the window outside the balloon and its shadow, above the
    # dialog (where hovering changes nothing): the screen as it was beneath.
    outside = [(x, y) for y in range(0, bh - SHADOW - 22 * S) for x in range(0, 14 * S)]
    outside += [(x, y) for y in range(0, SHADOW) for x in range(body_right, bw)]
    outside = [(x, y) for x, y in outside if by + y < dialog_y]
    same = sum(1 for x, y in outside if at(shown, x, y) == at(gone, x, y))
    check(outside and same == len(outside),
          f"screen beneath shows around the balloon ({same} of {len(outside)} pixels)")

    # The shadow right of the body: a checkerboard, black where x + y is even.
    strip = [(x, y) for y in range(SHADOW + 10 * S, body_bottom - 10 * S)
             for x in range(body_right, bw) if by + y < dialog_y]
    black = [(x, y) for x, y in strip if (x + y) % 2 == 0]
    kept = [(x, y) for x, y in strip if (x + y) % 2 == 1]
    check(strip and all(at(shown, x, y) == (0, 0, 0) for x, y in black),
          f"shadow pixels with x + y even are black ({len(black)})")
    check(kept and all(at(shown, x, y) == at(gone, x, y) for x, y in kept),
          f"shadow pixels with x + y odd show the screen beneath ({len(kept)})")

    left_over = sum(1 for x, y in body if at(gone, x, y) == FILL)
    check(left_over == 0, f"balloon gone after the click ({left_over} pixels in its colour left)")

    # The picture: the balloon and the dialog's top part, from the shown dump.
    x0, y0 = max(bx - 520, 0), max(by - 16, 0)
    x1 = min(bx + bw + 24, len(shown[0]))
    y1 = min(py + 120, len(shown))
    write_png(argv[10], [row[x0:x1] for row in shown[y0:y1]])
    print(f"picture: {argv[10]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
