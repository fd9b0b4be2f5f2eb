#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Writes the inputs of bench/page-bench.sh: the contacts of make-cli-inputs.py
as dBase files in several code pages, and with their notes in a memo file.

    bench/make-page-inputs.py DIRECTORY N

DIRECTORY/NAME/source.DBF and DIRECTORY/NAME/morvil.ini for each NAME:
  cp850        the text in CP850, nothing declared (the OEM path)
  utf8-cpg     UTF-8, declared by source.cpg
  utf8-bare    UTF-8, declared by nothing (found by its content)
  cp1252-cpg   Windows-1252, declared by source.cpg
  cp1252-ldid  Windows-1252, declared by the language driver byte (0x03)
  notes-plain  CP850, the notes (200 bytes) in a character field
  notes-memo   CP850, the same notes in a dBase III memo file (source.DBT)
"""

import os
import runpy
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The other generator's name has dashes, so it is run as a file rather than imported.
cli_inputs = runpy.run_path(os.path.join(here, "make-cli-inputs.py"), run_name="cli_inputs")
FIELDS, values = cli_inputs["FIELDS"], cli_inputs["values"]

MEMO_BLOCK = 512
NOTE_LENGTH = 200


def cut(text, encoding, length):
    """The text's bytes, at most `length`, never half a character."""
    data = text.encode(encoding)
    while len(data) > length:
        text = text[:-1]
        data = text.encode(encoding)
    return data


def note(i):
    text = ("Note numéro %d, à rappeler avant la fin du mois ; " % i) * 5
    return text[:NOTE_LENGTH]


def write(directory, count, encoding, language_driver=0, cpg=None, notes=None):
    """notes: None (the 22 fields as they are), "plain" or "memo"."""
    os.makedirs(directory, exist_ok=True)
    fields = [(name, "C", length) for name, length, _ in FIELDS]
    if notes == "plain":
        fields[-1] = ("NOTES", "C", NOTE_LENGTH)
    elif notes == "memo":
        fields[-1] = ("NOTES", "M", 10)
    record_length = 1 + sum(length for _, _, length in fields)
    header_length = 32 + 32 * len(fields) + 1
    version = 0x83 if notes == "memo" else 0x03
    memo = open(os.path.join(directory, "source.DBT"), "wb") if notes == "memo" else None
    if memo:
        # dBase III memo file: the next free block in the first 4 bytes of
        # a 512-byte header block; each memo ends with two 1A bytes.
        memo.write(struct.pack("<I", count + 1) + bytes(MEMO_BLOCK - 4))
    with open(os.path.join(directory, "source.DBF"), "wb") as f:
        f.write(struct.pack("<BBBBIHH17xB2x", version, 126, 1, 1, count, header_length,
                            record_length, language_driver))
        for k, (name, kind, length) in enumerate(fields, start=1):
            f.write(struct.pack("<11sc4xBB2xB2xB8x", name.encode(), kind.encode(), length, 0, 1, k))
        f.write(b"\x0d")
        for i in range(count):
            record = bytearray(b" ")
            texts = values(i)
            if notes:
                texts[-1] = note(i)
            for k, (value, (_, kind, length)) in enumerate(zip(texts, fields)):
                if kind == "M":
                    block = memo.tell() // MEMO_BLOCK
                    data = value.encode(encoding) + b"\x1a\x1a"
                    memo.write(data + bytes(-len(data) % MEMO_BLOCK))
                    data = b"%10d" % block
                else:
                    data = cut(value, encoding, length)
                record += data + b" " * (length - len(data))
            f.write(record)
        f.write(b"\x1a")
    if memo:
        memo.close()
    if cpg:
        with open(os.path.join(directory, "source.cpg"), "w") as f:
            f.write(cpg)
    with open(os.path.join(directory, "morvil.ini"), "wb") as f:
        lines = ["[champs annuaire]"] + ["%s=%d" % (entry, k)
                                         for k, (_, _, entry) in enumerate(FIELDS, start=1)]
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def main():
    target, count = sys.argv[1], int(sys.argv[2])
    write(os.path.join(target, "cp850"), count, "cp850")
    write(os.path.join(target, "utf8-cpg"), count, "utf-8", cpg="UTF-8")
    write(os.path.join(target, "utf8-bare"), count, "utf-8")
    write(os.path.join(target, "cp1252-cpg"), count, "cp1252", cpg="1252")
    write(os.path.join(target, "cp1252-ldid"), count, "cp1252", language_driver=0x03)
    write(os.path.join(target, "notes-plain"), count, "cp850", notes="plain")
    write(os.path.join(target, "notes-memo"), count, "cp850", notes="memo")


if __name__ == "__main__":
    main()
