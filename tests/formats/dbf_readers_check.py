#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Reads a dBase file with another program's reader and compares what it
gets with the values the file was written with.

    dbf_readers_check.py dbfread|ogrinfo FILE EXPECTED

EXPECTED is UTF-8 text: the field names on the first line, then one line per
record, tab-separated, each value as a reader reports it (blanks and NULs on
the right removed; an empty numeric value is empty; ogrinfo also drops the
blanks on the left). Exit status 0 when the
reader read the file without error or warning and found exactly those values.
"""

import datetime
import re
import subprocess
import sys
import warnings


def expected_table(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    names = lines[0].split("\t") if lines[0] else []
    return names, [line.split("\t") for line in lines[1:]]


def read_with_dbfread(path, names):
    import dbfread  # Debian's python3-dbfread

    warnings.simplefilter("error")
    # No encoding given: the file's language driver byte must say CP850.
    table = dbfread.DBF(path, char_decode_errors="strict")
    if table.encoding != "cp850":
        sys.exit(f"dbfread: the file says {table.encoding}, not cp850")
    if table.field_names != names:
        sys.exit(f"dbfread: field names {table.field_names} != {names}")
    if table.date != datetime.date.today():
        sys.exit(f"dbfread: date {table.date} is not today")
    rows = []
    for record in table:
        rows.append(["" if v is None else str(v) for v in record.values()])
    if len(rows) != table.header.numrecords:
        sys.exit(f"dbfread: {len(rows)} records, header says {table.header.numrecords}")
    return rows


FEATURE = re.compile(r"^OGRFeature\(.*\):(\d+)$")
VALUE = re.compile(r"^  (\S+) \((\w+)\) = (.*)$")


def read_with_ogrinfo(path, names):
    done = subprocess.run(
        ["ogrinfo", "-ro", "-al", path],
        capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0 or done.stderr.strip():
        sys.exit(f"ogrinfo: exit {done.returncode}\n{done.stderr}")
    if "Warning" in done.stdout or "ERROR" in done.stdout:
        sys.exit(f"ogrinfo complained:\n{done.stdout}")
    rows = []
    count = None
    # GDAL takes the year byte as years since 1900, where dbfread would
    # accept 26 as well as 126: this is the check of the creation date.
    stamp = re.search(r"DBF_DATE_LAST_UPDATE=(\S+)", done.stdout)
    if not stamp or stamp.group(1) != datetime.date.today().isoformat():
        sys.exit(f"ogrinfo: creation date {stamp.group(1) if stamp else None} is not today")
    for line in done.stdout.splitlines():
        m = re.match(r"^Feature Count: (\d+)$", line)
        if m:
            count = int(m.group(1))
        if FEATURE.match(line):
            rows.append({})
            continue
        m = VALUE.match(line)
        if m and rows:
            value = m.group(3)
            rows[-1][m.group(1)] = "" if value == "(null)" else value
    if count != len(rows):
        sys.exit(f"ogrinfo: {len(rows)} features, count {count}")
    result = []
    for row in rows:
        if list(row.keys()) != names:
            sys.exit(f"ogrinfo: field names {list(row.keys())} != {names}")
        result.append(list(row.values()))
    return result


def main():
    reader, path, expected_path = sys.argv[1:4]
    names, expected = expected_table(expected_path)
    read = {"dbfread": read_with_dbfread, "ogrinfo": read_with_ogrinfo}[reader]
    rows = read(path, names)
    if len(rows) != len(expected):
        sys.exit(f"{reader}: {len(rows)} records, expected {len(expected)}")
    for n, (got, want) in enumerate(zip(rows, expected)):
        if reader == "ogrinfo":
            # Shapelib, under GDAL, trims the blanks on the left as well.
            want = [v.lstrip(" ") for v in want]
        if got != want:
            sys.exit(f"{reader}: record {n}: {got!r} != {want!r}")
    print(f"{reader}: {len(rows)} records match")


if __name__ == "__main__":
    main()
