#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Writes the inputs of bench/cli-bench.sh: N records of realistic contacts.

    bench/make-cli-inputs.py DIRECTORY N [PAGE]

DIRECTORY/source.DBF   a dBase file with the 22 fields of a phonebook's values
DIRECTORY/morvil.ini   the assignment that takes each of them
DIRECTORY/source.DAN   a version 5 phonebook of the same contacts

PAGE (a Python codec name, e.g. utf-8 or cp1252) writes the dBase file's text
in that page, named by a source.cpg beside it; without it the text is CP850.
"""

import os
import struct
import sys

FIELDS = [  # dBase name, length, settings entry
    ("QUALITE", 24, "Qualité"), ("PRENOM", 24, "Prénom"), ("NOM", 32, "Nom"),
    ("SOCIETE1", 32, "Société 1"), ("SOCIETE2", 32, "Société 2"),
    ("ADRESSE1", 32, "Adresse 1"), ("ADRESSE2", 32, "Adresse 2"),
    ("POSTAL", 14, "Code postal"), ("VILLE", 32, "Ville"), ("PAYS", 32, "Pays"),
    ("TELEPHONE1", 24, "Téléphone 1"), ("TELEPHONE2", 24, "Téléphone 2"),
    ("TELECOPIE", 21, "Numéro Fax"), ("MODEM", 21, "Numéro Modem"),
    ("MINITEL", 21, "Numéro Minitel"), ("REFERENCE1", 24, "Référence 1"),
    ("REFERENCE2", 24, "Référence 2"), ("REFERENCE3", 24, "Référence 3"),
    ("REFERENCE4", 24, "Référence 4"), ("REFERENCE5", 24, "Référence 5"),
    ("REFERENCE6", 24, "Référence 6"), ("NOTES", 64, "Notes"),
]
NAMES = ["Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand",
         "Lefèvre", "Moreau", "Simon", "Laurent", "Lefebvre", "Michel", "Garcia", "Müller"]
TOWNS = ["Paris", "Lyon", "Marseille", "Saint-Étienne", "Besançon", "Orléans", "Nîmes"]


def values(i):
    name = NAMES[i % len(NAMES)]
    return ["Madame" if i % 2 else "Monsieur", "Prénom %d" % i, name,
            "Société %s et fils" % name, "Service %d" % (i % 7), "%d rue de l'Église" % i,
            "Bâtiment %d" % (i % 9), "%05d" % (i % 100000), TOWNS[i % len(TOWNS)], "France",
            "01 %02d %02d %02d %02d" % (i % 97, i % 89, i % 83, i % 79), "", 
            "" if i % 3 else "01 40 00 00 %02d" % (i % 100), "", "", "Réf. %d" % i, "", "",
            "", "", "", "Note numéro %d, à rappeler." % i]


def main():
    target, count = sys.argv[1], int(sys.argv[2])
    page = sys.argv[3] if len(sys.argv) > 3 else None
    os.makedirs(target, exist_ok=True)
    record_length = 1 + sum(length for _, length, _ in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    with open(os.path.join(target, "source.DBF"), "wb") as f:
        f.write(struct.pack("<BBBBIHH20x", 3, 126, 1, 1, count, header_length, record_length))
        for k, (name, length, _) in enumerate(FIELDS, start=1):
            f.write(struct.pack("<11sc4xBB2xB2xB8x", name.encode(), b"C", length, 0, 1, k))
        f.write(b"\x0d")
        for i in range(count):
            record = bytearray(b" ")
            for value, (_, length, _) in zip(values(i), FIELDS):
                data = value.encode(page or "cp850")[:length]
                record += data + b" " * (length - len(data))
            f.write(record)
        f.write(b"\x1a")
    if page:
        with open(os.path.join(target, "source.cpg"), "w") as f:
            f.write({"utf-8": "UTF-8", "cp1252": "1252"}.get(page, page) + "\n")
    with open(os.path.join(target, "morvil.ini"), "wb") as f:
        lines = ["[champs annuaire]"] + ["%s=%d" % (entry, k)
                                         for k, (_, _, entry) in enumerate(FIELDS, start=1)]
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    # The phonebook: the same contacts at the offsets of a version 5 record.
    places = {"SOCIETE1": (0, 32), "SOCIETE2": (32, 32), "ADRESSE1": (64, 32),
              "ADRESSE2": (96, 32), "VILLE": (165, 32), "PAYS": (197, 32),
              "QUALITE": (229, 24), "PRENOM": (253, 24), "NOM": (277, 32),
              "REFERENCE1": (325, 24), "TELEPHONE1": (469, 24), "TELECOPIE": (542, 21),
              "NOTES": (610, 64)}
    header = bytearray(768)
    header[0:30] = b"ANNUAIRE BVRP SOFTW. VER 05.00"
    struct.pack_into("<iHH", header, 92, 768, count, 768)
    with open(os.path.join(target, "source.DAN"), "wb") as f:
        f.write(header)
        for i in range(count):
            record = bytearray(768)
            for value, (name, _, _) in zip(values(i), FIELDS):
                if name in places:
                    offset, width = places[name]
                    data = value.encode("cp850")[:width - 1]
                    record[offset:offset + len(data)] = data
            postal = values(i)[7].encode()
            record[160:165] = postal[:5]
            record[596:596 + len(postal)] = postal
            f.write(record)


if __name__ == "__main__":
    main()
