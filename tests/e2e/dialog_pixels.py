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
import struct
import sys
import zlib


def read_ppm(path):
    """(width, height, bytes) of a binary PPM file (P6, 8 bits)."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM file")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def rows(dump, x, y, w, h):
    width, _, pixels = dump
    return [pixels[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3] for r in range(h)]


def write_png(path, lines):
    width = len(lines[0]) // 3
    raw = b"".join(b"\x00" + line for line in lines)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(lines), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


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
