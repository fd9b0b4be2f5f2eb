#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Reads every file of corpus.json with dbfread (Debian's python3-dbfread),
in the encoding its writer really used, and stores what it finds in
expected/NAME.json, then refreshes the table of README.md.

    /usr/bin/python3 read-expected.py

Each expected/NAME.json holds the header facts (version byte, language driver
byte, .cpg text), the fields as dbfread lists them, and every record in file
order, deleted ones included, with for each value:
  "value"  what dbfread returns, in JSON (dates and times in ISO form,
           currency as a decimal string, binary as hex);
  "text"   the text a person should read for it, by the rules of issue 10
           (dates JJ/MM/AAAA, logicals Oui/Non, numbers as the file spells
           them, blanks on both sides removed, null and empty as "");
  "cp850"  only where CP850 does not hold the whole text: the text in the
           letters the phonebook's CP850 holds, where the spelling is obvious
           (a few letters spelt out, such as œ as oe and € as EUR, the rest
           kept); null where the spelling is left to the program (Cyrillic,
           control characters inside memos). No "cp850" means the text itself.
"""

import datetime
import decimal
import json
import os
import re
import struct
import unicodedata

import dbfread

HERE = os.path.dirname(os.path.abspath(__file__))

# Letters CP850 lacks that have one obvious spelling in it, besides the
# accented Latin letters, which keep their letter (Ő as O).
SPELLED = {
    "Œ": "OE", "œ": "oe", "€": "EUR", "Ł": "L", "ł": "l", "ź": "z", "ż": "z",
    "ń": "n", "ś": "s", "ć": "c", "ą": "a", "ę": "e", "Ő": "O", "ő": "o",
    "Ű": "U", "ű": "u", "—": "-", "–": "-", "’": "'",
}


def cp850_spelling(text, page="cp850"):
    out = []
    for k, ch in enumerate(text):
        try:
            ch.encode(page)
            if ord(ch) < 0x20 or ch == "\x7f":
                return None
            out.append(ch)
        except UnicodeEncodeError:
            # A Latin letter with marks the page lacks keeps its letter.
            base = unicodedata.normalize("NFD", ch)[0]
            spelt = SPELLED.get(ch, base if base.isascii() and base.isalpha() else None)
            if spelt is None:
                return None
            # A capital spelt in two letters before a small letter is written
            # as a word starts: Œuvre as Oeuvre, ŒUVRE as OEUVRE.
            if len(spelt) > 1 and ch.isupper() and k + 1 < len(text) and text[k + 1].islower():
                spelt = spelt.capitalize()
            out.append(spelt)
    return "".join(out)


def json_value(value):
    if value is None or isinstance(value, (bool, int, str)):
        return value
    if isinstance(value, float):
        return value
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, datetime.datetime):
        return value.isoformat()
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, (bytes, bytearray)):
        return {"hex": bytes(value).hex()}
    raise TypeError(f"no JSON for {value!r}")


def person_text(field, value, raw):
    """The text of a value as the phonebook should show it, before the cut."""
    if value is None:
        return ""
    if field.type in "NF":
        return raw.decode("ascii").strip(" \0")
    if isinstance(value, bool):
        return "Oui" if value else "Non"
    if isinstance(value, datetime.datetime):
        return value.strftime("%d/%m/%Y %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.strftime("%d/%m/%Y")
    if isinstance(value, decimal.Decimal):
        return str(value.quantize(decimal.Decimal("0.0001")))
    if isinstance(value, float):
        text = repr(value)
        return text[:-2] if text.endswith(".0") else text
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return value.strip(" ")
    raise TypeError(f"no text for {value!r}")


def is_system_field(raw_descriptor, version):
    # Visual FoxPro marks its hidden fields (_NullFlags) with bit 0 of byte 18.
    return version in (0x30, 0x31, 0x32) and raw_descriptor[18] & 0x01 != 0


def descriptors(path, header_length):
    with open(path, "rb") as f:
        data = f.read(header_length)
    found = []
    at = 32
    while at + 32 <= len(data) and data[at] != 0x0D:
        found.append(data[at:at + 32])
        at += 32
    return found


def deletion_flags(path, header):
    flags = []
    with open(path, "rb") as f:
        f.seek(header.headerlen)
        for _ in range(header.numrecords):
            record = f.read(header.recordlen)
            if len(record) < header.recordlen:
                break
            flags.append(record[:1] == b"*")
    return flags


def given(entry):
    """Files dbfread cannot read (dBase level 7): the truth is what the
    writer was given, as make-corpus.py noted it."""
    fields = [{"name": n, "type": t, "length": l, "decimals": d, "system": False}
              for n, t, l, d in entry["given"]["fields"]]
    records = []
    for row in entry["given"]["records"]:
        out = []
        for text in row:
            item = {"value": text, "text": text}
            spelt = cp850_spelling(text)
            if spelt != text:
                item["cp850"] = spelt
            out.append(item)
        records.append({"deleted": False, "values": out})
    return fields, records


def read(entry):
    path = os.path.join(HERE, entry["name"] + ".dbf")
    codec = entry["encoding"]
    if "given" in entry:
        fields, records = given(entry)
        with open(path, "rb") as f:
            head = f.read(32)
        memo = next((f for f in entry["files"] if f.endswith((".dbt", ".fpt"))), None)
        return {"name": entry["name"], "writer": entry["writer"], "options": entry["options"],
                "encoding": codec, "version": head[0], "language_driver": head[29], "cpg": None,
                "memo_file": memo, "record_count": struct.unpack_from("<I", head, 4)[0],
                "fields": fields, "records": records}
    table = dbfread.DBF(path, encoding=codec, char_decode_errors="strict")
    raw = dbfread.DBF(path, encoding=codec, raw=True)
    version = table.header.dbversion
    descs = descriptors(path, table.header.headerlen)
    fields = []
    for field, desc in zip(table.fields, descs):
        fields.append({"name": field.name, "type": field.type, "length": field.length,
                       "decimals": field.decimal_count,
                       "system": is_system_field(desc, version)})

    parsed = {b" ": iter(table._iter_records(b" ")), b"*": iter(table._iter_records(b"*"))}
    raws = {b" ": iter(raw._iter_records(b" ")), b"*": iter(raw._iter_records(b"*"))}
    records = []
    for deleted in deletion_flags(path, table.header):
        mark = b"*" if deleted else b" "
        values = list(next(parsed[mark]).values())
        raw_values = list(next(raws[mark]).values())
        out = []
        for field, value, raw_value in zip(table.fields, values, raw_values):
            text = person_text(field, value, raw_value) if not isinstance(value, bytes) else None
            item = {"value": json_value(value), "text": text}
            spelt = cp850_spelling(text) if text is not None else None
            if spelt != text:
                item["cp850"] = spelt
            out.append(item)
        records.append({"deleted": deleted, "values": out})

    with open(path, "rb") as f:
        head = f.read(32)
    cpg_path = os.path.join(HERE, entry["name"] + ".cpg")
    cpg = open(cpg_path, "rb").read().decode("ascii") if os.path.exists(cpg_path) else None
    memo = next((f for f in entry["files"] if f.endswith((".dbt", ".fpt"))), None)
    return {
        "name": entry["name"],
        "writer": entry["writer"],
        "options": entry["options"],
        "encoding": codec,
        "version": head[0],
        "language_driver": head[29],
        "cpg": cpg,
        "memo_file": memo,
        "record_count": table.header.numrecords,
        "fields": fields,
        "records": records,
    }


def readme_table(expected, manifest):
    lines = ["| File | Written by | Options | Version | Byte 29 | .cpg | Text really in | For |",
             "|---|---|---|---|---|---|---|---|"]
    for e, m in zip(expected, manifest):
        files = ", ".join(m["files"])
        cpg = "none" if e["cpg"] is None else (f'`{e["cpg"]}`' if e["cpg"] else "empty file")
        lines.append(f'| {files} | {e["writer"]} | `{e["options"]}` | 0x{e["version"]:02X} | '
                     f'0x{e["language_driver"]:02X} | {cpg} | {e["encoding"]} | {m["purpose"]} |')
    return "\n".join(lines)


def dump(e):
    """One line per field and per record: small, and a diff shows the value."""
    def one(x):
        return json.dumps(x, ensure_ascii=False)
    head = {k: v for k, v in e.items() if k not in ("fields", "records")}
    lines = ["{"] + [f" {one(k)}: {one(v)}," for k, v in head.items()]
    lines.append(' "fields": [')
    lines.append(",\n".join("  " + one(f) for f in e["fields"]))
    lines.append(" ],")
    lines.append(' "records": [')
    lines.append(",\n".join("  " + one(r) for r in e["records"]))
    lines.append(" ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(HERE, "corpus.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    os.makedirs(os.path.join(HERE, "expected"), exist_ok=True)
    expected = []
    for entry in manifest:
        e = read(entry)
        expected.append(e)
        with open(os.path.join(HERE, "expected", entry["name"] + ".json"), "w",
                  encoding="utf-8") as f:
            f.write(dump(e))
    readme = os.path.join(HERE, "README.md")
    if os.path.exists(readme):
        text = open(readme, encoding="utf-8").read()
        text = re.sub(r"(<!-- table -->\n)(?:.*?\n)?(<!-- /table -->)",
                      lambda m: m.group(1) + readme_table(expected, manifest) + "\n" + m.group(2),
                      text, flags=re.S)
        open(readme, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
