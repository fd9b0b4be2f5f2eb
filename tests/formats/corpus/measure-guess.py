#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""How well the page of a dBase file is found from its text alone: every
corpus file with its labels taken away (no .cpg, language byte 0), read by
`morvil-cli info --json` and, for comparison, by uchardet (Debian's
`uchardet` command) over the same text: the field names and the character
values, one per line.

    /usr/bin/python3 measure-guess.py MORVIL-CLI [--uchardet] [--labelled]

With --labelled the files keep their .cpg and language byte, as users bring
them: the count is then of files whose page MORVIL reads right, by whatever
rule (a file it refuses to open is wrong).

A guess is right when it decodes every byte of that text as the writer's
own encoding does (ISO-8859-1 text read as Windows-1252 is right), wrong
otherwise, refused when the program gives no page (uchardet's "unknown" or
"ASCII" for text that is not, MORVIL falling back to its OEM page).
Prints one line per file and the counts per page of the truth.
"""

import codecs
import collections
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# uchardet's and MORVIL's names that Python's codecs spell otherwise.
NAMES = {"MACINTOSH": "mac-roman", "MAC-CENTRALEUROPE": "mac-latin2", "IBM866": "cp866",
         "IBM852": "cp852", "IBM855": "cp855", "IBM865": "cp865", "IBM437": "cp437",
         "IBM850": "cp850", "WINDOWS-1252": "cp1252"}


def codec(name):
    name = NAMES.get(name.upper(), name)
    try:
        return codecs.lookup(name).name
    except LookupError:
        return None


def texts(path):
    """The field names and character values of a dBase file, as bytes."""
    data = open(path, "rb").read()
    level7 = data[0] & 0x07 == 4
    header_length, record_length = struct.unpack_from("<HH", data, 8)
    count = struct.unpack_from("<I", data, 4)[0]
    fields = []
    at, size, name_size, type_at, length_at = (68, 48, 32, 32, 33) if level7 else (32, 32, 11, 11, 16)
    offset = 1
    while at + size <= header_length and data[at] != 0x0D:
        d = data[at:at + size]
        fields.append((d[:name_size].split(b"\0")[0], chr(d[type_at]), d[length_at], offset))
        offset += d[length_at]
        at += size
    out = [name for name, _, _, _ in fields]
    for r in range(count):
        record = data[header_length + r * record_length: header_length + (r + 1) * record_length]
        for _, kind, length, where in fields:
            if kind in "CV":
                out.append(record[where:where + length].split(b"\0")[0].rstrip(b" "))
    return [t for t in out if t]


def reads_alike(chunks, guess, truth):
    if guess is None:
        return False
    return all(c.decode(guess, "replace") == c.decode(truth, "replace") for c in chunks)


def morvil(cli, entry, work, labelled):
    for name in entry["files"]:
        if name.endswith(".cpg") and not labelled:
            continue
        shutil.copyfile(os.path.join(HERE, name), os.path.join(work, "SOURCE" + name[name.rindex("."):]))
    source = os.path.join(work, "SOURCE.dbf")
    if not labelled:
        with open(source, "r+b") as f:
            f.seek(29)
            f.write(b"\0")
    done = subprocess.run([cli, "info", "--json", source], capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr.strip()
    info = json.loads(done.stdout)
    if labelled:
        return codec(info["codePage"]), info["codePage"]
    if "contenu" not in info["codePageOrigin"]:
        return None, info["codePage"]
    return codec(info["codePage"]), info["codePage"]


def uchardet(chunks, work):
    path = os.path.join(work, "text")
    with open(path, "wb") as f:
        f.write(b"\n".join(chunks) + b"\n")
    said = subprocess.run(["uchardet", path], capture_output=True, text=True).stdout.strip()
    if said.upper() in ("ASCII", "UNKNOWN", ""):
        return None, said
    return codec(said), said


def main():
    cli = os.path.abspath(sys.argv[1])
    with_uchardet = "--uchardet" in sys.argv
    labelled = "--labelled" in sys.argv
    manifest = json.load(open(os.path.join(HERE, "corpus.json"), encoding="utf-8"))
    tally = {"morvil": collections.defaultdict(collections.Counter),
             "uchardet": collections.defaultdict(collections.Counter)}
    for entry in manifest:
        truth = codec(entry["encoding"])
        work = tempfile.mkdtemp(prefix="morvil-guess-")
        try:
            chunks = texts(os.path.join(HERE, entry["name"] + ".dbf"))
            if all(c.isascii() for c in chunks) and not labelled:
                continue
            results = {"morvil": morvil(cli, entry, work, labelled)}
            if with_uchardet:
                results["uchardet"] = uchardet(chunks, work)
            line = [f"{entry['name']:24} {entry['encoding']:12}"]
            for program, (guess, said) in results.items():
                if guess is not None:
                    verdict = "right" if reads_alike(chunks, guess, truth) else "wrong"
                elif program == "morvil" and codec(said) and reads_alike(chunks, codec(said), truth):
                    verdict = "right"  # no guess, and the OEM page it keeps is the page
                else:
                    verdict = "refused"
                tally[program][entry["encoding"]][verdict] += 1
                line.append(f"{program}: {said} {verdict}")
            print("  ".join(line))
        finally:
            shutil.rmtree(work)
    for program, pages in tally.items():
        if not pages:
            continue
        total = collections.Counter()
        print(f"\n{program}: page  right wrong refused")
        for page in sorted(pages):
            c = pages[page]
            total.update(c)
            print(f"  {page:12} {c['right']:5} {c['wrong']:5} {c['refused']:7}")
        print(f"  {'all':12} {total['right']:5} {total['wrong']:5} {total['refused']:7}")


if __name__ == "__main__":
    main()
