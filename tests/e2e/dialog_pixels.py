#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Compares a window's pixels in two screen dumps of the desktop program.

The window is given by its client area on the screen (X Y W H) and by the
width it has in the pixels of its stored form (DESIGN_W): areas are named in
those pixels, as the forms place their controls, and scaled to the screen.

usage: dialog_pixels.py crop DUMP.ppm X Y W H OUT.png
       dialog_pixels.py changed A.ppm B.ppm X Y W H DESIGN_W [--only|--outside] L,T,W,H ...
  crop     writes the window's part of the dump as a PNG.
  changed  prints how many pixels differ between the two dumps, inside
           (--only) or outside (--outside) the areas given.
"""
import sys

from screen_dump import read_ppm, write_png


def rows(dump, x, y, w, h):
    width, _, pixels = dump
    return [pixels[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3] for r in range(h)]


def main(argv):
    if len(argv) == 8 and argv[1] == "crop":
        x, y, w, h = map(int, argv[3:7])
        write_png(argv[7], rows(read_ppm(argv[2]), x, y, w, h))
        return 0
    if len(argv) >= 10 and argv[1] == "changed" and argv[9] in ("--only", "--outside"):
        x, y, w, h, design = map(int, argv[4:9])
        scale = w / design
        areas = []
        for area in argv[10:]:
            left, top, width, height = (int(v) for v in area.split(","))
            # A pixel of margin: a control's edge falls between two pixels.
            areas.append((int(left * scale) - 1, int(top * scale) - 1,
                          int((left + width) * scale) + 2, int((top + height) * scale) + 2))
        a = rows(read_ppm(argv[2]), x, y, w, h)
        b = rows(read_ppm(argv[3]), x, y, w, h)
        inside_wanted = argv[9] == "--only"
        count = 0
        for r in range(h):
            if a[r] == b[r]:
                continue
            for c in range(w):
                if a[r][c * 3:c * 3 + 3] == b[r][c * 3:c * 3 + 3]:
                    continue
                inside = any(l <= c < rr and t <= r < bb for l, t, rr, bb in areas)
                if inside == inside_wanted:
                    count += 1
        print(count)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
