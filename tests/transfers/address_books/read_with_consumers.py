#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Reads the files MORVIL writes with the programs people read them with.

    read_with_consumers.py vobject FILE.vcf
        Every card as python3-vobject parses it: a line "CARD", then one line
        per property but VERSION and UID, sorted, as NAME[;TYPE=a,b]=VALUE
        (components joined by "|", line breaks shown as "\\n").
    read_with_consumers.py localc FILE.csv WORKDIR
        The file opened by LibreOffice Calc (headless, its own profile in
        WORKDIR) and saved as ODS; then every row of the sheet, cells joined
        by tabs, read back from the ODS.
    read_with_consumers.py csv FILE.csv
        Every row as Python's csv module reads it (UTF-8 with its mark, the
        dialect sniffed from the header), cells joined by tabs, line breaks
        inside a cell shown as "\\n".
Exit status 0 when the program read the file without complaint.
"""

import os
import subprocess
import sys
import warnings
import zipfile
import xml.etree.ElementTree as ET


def text(value):
    if isinstance(value, (list, tuple)):
        value = " ".join(value)
    return str(value).replace("\n", "\\n")


def vobject_lines(path):
    import vobject

    warnings.simplefilter("error")
    with open(path, encoding="utf-8", newline="") as f:
        data = f.read()
    for card in vobject.readComponents(data, validate=True):
        lines = []
        for child in card.getChildren():
            name = child.name.upper()
            if name in ("VERSION", "UID"):
                continue
            value = child.value
            if name == "N":
                value = "|".join(text(v) for v in (value.family, value.given, value.additional,
                                                   value.prefix, value.suffix))
            elif name == "ADR":
                value = "|".join(text(v) for v in (value.box, value.extended, value.street,
                                                   value.city, value.region, value.code,
                                                   value.country))
            elif name == "ORG":
                value = "|".join(text(v) for v in value)
            else:
                value = text(value)
            types = child.params.get("TYPE")
            head = name + (";TYPE=" + ",".join(t.lower() for t in types) if types else "")
            lines.append(head + "=" + value)
        print("CARD")
        for line in sorted(lines):
            print(line)


def localc_rows(path, workdir):
    profile = "file://" + os.path.join(os.path.abspath(workdir), "lo-profile")
    run = subprocess.run(
        ["soffice", "--headless", "-env:UserInstallation=" + profile,
         "--infilter=CSV:44,34,76,1", "--convert-to", "ods",
         "--outdir", workdir, path],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    ods = os.path.join(workdir, os.path.splitext(os.path.basename(path))[0] + ".ods")
    if run.returncode != 0 or not os.path.exists(ods):
        sys.exit("soffice: " + run.stdout.decode("utf-8", "replace"))
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    root = ET.fromstring(zipfile.ZipFile(ods).read("content.xml"))
    for row in root.iter("{%s}table-row" % ns["table"]):
        cells = []
        for cell in row.findall("table:table-cell", ns):
            repeat = int(cell.get("{%s}number-columns-repeated" % ns["table"], "1"))
            value = "\\n".join("".join(p.itertext()) for p in cell.findall("text:p", ns))
            cells.extend([value] * min(repeat, 64))
        while cells and cells[-1] == "":
            cells.pop()
        if cells:
            print("\t".join(cells))


def csv_rows(path):
    import csv
    import io

    with open(path, encoding="utf-8-sig", newline="") as f:
        data = f.read()
    dialect = csv.Sniffer().sniff(data.split("\r\n", 1)[0], delimiters=",;\t")
    for row in csv.reader(io.StringIO(data), dialect, strict=True):
        print("\t".join(cell.replace("\r\n", "\\n").replace("\n", "\\n") for cell in row))


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "vobject":
        vobject_lines(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "csv":
        csv_rows(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "localc":
        localc_rows(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
