#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Writes the sample files of MORVIL from the contacts below.

    samples/make-samples.py [DIRECTORY]     (default: the directory of this script)

clients.DBF + morvil.ini   a dBase file of contacts and the field assignment that
                           fits it, for `morvil-cli dbf2dan clients.DBF`
contacts.DAN               a version 5 WinFax phonebook, for dan2dbf and dan2pkg
ancien.DAN                 a version 3 WinFax phonebook, for dan2dbf and dan2pkg

The bytes are laid out here from the formats themselves (not through MORVIL),
so the samples also check MORVIL from the outside. Texts are stored in the OEM
code page 850; the settings file is Windows-1252 with CRLF line ends, as an
editor on Windows writes it. The output is the same at every run.
"""

import os
import struct
import sys

OEM = "cp850"

# ---------------------------------------------------------------- contacts

# Realistic French contacts: accents, long names, empty fields, the same name
# in several cases (aliases MARTIN, MARTIN#00000, ...), a name that begins
# with a lower-case é, a record without name or company.
CONTACTS = [
    dict(qualite="Madame", prenom="Hélène", nom="Martin", societe1="Boulangerie Martin & Fils",
         societe2="Direction", adresse1="12, rue de la Paix", adresse2="Bâtiment B",
         postal="75002", ville="Paris", pays="France", tel1="01 42 60 12 34",
         tel2="06 12 34 56 78", fax="01 42 60 12 35", modem="", minitel="3615 MARTIN",
         ref1="Client depuis 1991", ref2="", ref3="", ref4="", ref5="", ref6="",
         notes="Livraison le mardi matin, sonner deux fois."),
    dict(qualite="Monsieur", prenom="François", nom="martin", societe1="Garage du Centre",
         societe2="", adresse1="  3 place de l'Église  ", adresse2="", postal="69001",
         ville="Lyon", pays="France", tel1="04 78 28 11 22", tel2="", fax="",
         modem="", minitel="", ref1="Fournisseur", ref2="Pièces détachées", ref3="",
         ref4="", ref5="", ref6="", notes=""),
    dict(qualite="Maître", prenom="Anne-Sophie", nom="MARTIN", societe1="Étude notariale",
         societe2="Successions", adresse1="8 boulevard Gambetta", adresse2="BP 114",
         postal="13001", ville="Marseille", pays="France", tel1="04 91 54 00 00",
         tel2="", fax="04 91 54 00 01", modem="04 91 54 00 02", minitel="",
         ref1="", ref2="", ref3="Dossier 2024-117", ref4="", ref5="", ref6="",
         notes="Ne rappeler qu'après 14 h."),
    dict(qualite="Monsieur", prenom="Jean-Baptiste", nom="de La Rochefoucauld-Liancourt",
         societe1="Château de Verteuil", societe2="Viticulture et dégustation",
         adresse1="Lieu-dit Les Chênes", adresse2="", postal="16510",
         ville="Verteuil-sur-Charente", pays="France", tel1="05 45 31 41 09", tel2="",
         fax="05 45 31 41 10", modem="", minitel="", ref1="Salon 2025", ref2="", ref3="",
         ref4="Grand compte", ref5="", ref6="", notes="Caisse de 12 bouteilles à Noël."),
    dict(qualite="Madame", prenom="Émilie", nom="école Sainte-Thérèse", societe1="",
         societe2="", adresse1="27 rue des Écoles", adresse2="", postal="44000",
         ville="Nantes", pays="France", tel1="02 40 12 13 14", tel2="", fax="",
         modem="", minitel="", ref1="", ref2="", ref3="", ref4="", ref5="", ref6="",
         notes="Nom saisi en minuscules : l'alias garde son é."),
    dict(qualite="", prenom="", nom="", societe1="Coopérative Laitière des Alpes du Nord",
         societe2="Service achats", adresse1="ZA des Îles", adresse2="Route d'Annecy",
         postal="74000", ville="Annecy", pays="France", tel1="04 50 45 67 89", tel2="",
         fax="04 50 45 67 90", modem="", minitel="", ref1="", ref2="", ref3="", ref4="",
         ref5="", ref6="", notes="Fiche d'une société sans nom de contact."),
    dict(qualite="", prenom="", nom="", societe1="", societe2="", adresse1="",
         adresse2="", postal="", ville="", pays="", tel1="03 88 32 00 00", tel2="",
         fax="", modem="", minitel="", ref1="Numéro trouvé sur un fax", ref2="", ref3="",
         ref4="", ref5="", ref6="", notes="Ni nom ni société : avertissement attendu."),
    dict(qualite="Docteur", prenom="Zoé", nom="Nguyên", societe1="Cabinet médical",
         societe2="", adresse1="5 allée des Tilleuls", adresse2="", postal="B-1000",
         ville="Bruxelles", pays="Belgique", tel1="+32 2 512 34 56", tel2="",
         fax="+32 2 512 34 57", modem="", minitel="", ref1="", ref2="", ref3="", ref4="",
         ref5="", ref6="", notes="Code postal étranger."),
]


def oem(text, width):
    """The text in OEM bytes, cut to `width` (unknown characters become '?')."""
    return text.encode(OEM, errors="replace")[:width]


def field(text, width):
    """A phonebook field: the text, then NUL bytes up to the width."""
    data = oem(text, width)
    return data + b"\0" * (width - len(data))


# ---------------------------------------------------------------- phonebooks

FIELD_TABLE = [
    (0, 32, 1), (32, 32, 1), (64, 32, 1), (96, 32, 1), (128, 32, 1), (160, 5, 1),
    (165, 32, 1), (197, 32, 1), (229, 24, 1), (253, 24, 1), (277, 32, 1), (309, 16, 1),
    (325, 24, 6), (349, 24, 1), (363, 24, 1), (387, 24, 1), (411, 24, 1), (435, 24, 1),
    (435, 24, 1), (459, 24, 1), (483, 21, 1), (504, 4, 1), (508, 21, 1), (529, 12, 1),
    (541, 21, 1), (562, 14, 1), (576, 64, 1), (640, 21, 1), (661, 12, 1), (683, 12, 1),
    (695, 12, 1),
]


def phonebook_header(version, count, record_size=768):
    header = bytearray(768)
    text = "ANNUAIRE BVRP SOFTW. VER 0%d.00" % version
    header[0:30] = text.encode("ascii")
    header[32:34] = b"\x0a\x0d"
    header[77:79] = b"\x0a\x0d"
    header[79] = 0x1A
    struct.pack_into("<HHHHHH", header, 80, 0xA9D6, 0x0106, 256, 0, 96, 0)
    struct.pack_into("<iHHHHH", header, 92, 768, count, record_size, 31, 0, 0)
    for i, (offset, width, attribute) in enumerate(FIELD_TABLE):
        struct.pack_into("<iHH", header, 160 + 8 * i, offset, width, attribute)
    return bytes(header)


def put(record, offset, width, text):
    record[offset:offset + width] = field(text, width)


def phonebook5_record(c):
    r = bytearray(768)
    # WinFax keeps company and town in capitals.
    put(r, 0, 32, c["societe1"].upper())
    put(r, 32, 32, c["societe2"])
    put(r, 64, 32, c["adresse1"].strip(" "))
    put(r, 96, 32, c["adresse2"])
    put(r, 160, 5, c["postal"][:5])
    put(r, 165, 32, c["ville"].upper())
    put(r, 197, 32, c["pays"])
    put(r, 229, 24, c["qualite"])
    put(r, 253, 24, c["prenom"])
    put(r, 277, 32, c["nom"])
    for i in range(6):
        put(r, 325 + 24 * i, 24, c["ref%d" % (i + 1)])
    put(r, 469, 24, c["tel1"])
    put(r, 493, 24, c["tel2"])
    put(r, 517, 21, c["minitel"])
    put(r, 542, 21, c["fax"])
    put(r, 575, 21, c["modem"])
    put(r, 596, 14, c["postal"])
    put(r, 610, 64, c["notes"])
    return bytes(r)


def phonebook3_record(c):
    r = bytearray(768)
    put(r, 0, 32, c["societe1"].upper())   # NOM1: the company
    put(r, 32, 32, c["societe2"])          # NOM2
    put(r, 64, 32, c["adresse1"].strip(" "))
    put(r, 96, 32, c["adresse2"])
    put(r, 160, 5, c["postal"][:5])
    put(r, 165, 32, c["ville"].upper())
    put(r, 197, 32, c["pays"])
    contact = (c["prenom"] + " " + c["nom"]).strip()
    put(r, 229, 24, contact)               # CORRESPOND
    put(r, 325, 24, c["ref1"])             # REFERENCE
    put(r, 469, 14, c["tel1"])
    put(r, 483, 14, c["tel2"])
    put(r, 542, 21, c["fax"])
    put(r, 575, 21, c["modem"])
    return bytes(r)


# ---------------------------------------------------------------- dBase

DBF_FIELDS = [  # name, length; all character fields
    ("CIVILITE", 12), ("PRENOM", 20), ("NOM", 40), ("RAISONSOC", 40), ("SERVICE", 30),
    ("ADRESSE", 40), ("COMPLEMENT", 30), ("CP", 8), ("VILLE", 30), ("PAYS", 20),
    ("TEL", 20), ("PORTABLE", 20), ("FAX", 20), ("MINITEL", 16), ("REMARQUES", 80),
]

# Settings entry -> dBase field number (0: none), in the order of the items.
ASSIGNMENT = [
    ("Qualité", 1), ("Prénom", 2), ("Nom", 3), ("Société 1", 4), ("Société 2", 5),
    ("Adresse 1", 6), ("Adresse 2", 7), ("Code postal", 8), ("Ville", 9), ("Pays", 10),
    ("Téléphone 1", 11), ("Téléphone 2", 12), ("Numéro Fax", 13), ("Numéro Modem", 0),
    ("Numéro Minitel", 14), ("Référence 1", 0), ("Référence 2", 0), ("Référence 3", 0),
    ("Référence 4", 0), ("Référence 5", 0), ("Référence 6", 0), ("Notes", 15),
]


def dbf_values(c):
    return [c["qualite"], c["prenom"], c["nom"], c["societe1"], c["societe2"],
            c["adresse1"], c["adresse2"], c["postal"], c["ville"], c["pays"], c["tel1"],
            c["tel2"], c["fax"], c["minitel"], c["notes"]]


def dbf_file(contacts, deleted):
    record_length = 1 + sum(length for _, length in DBF_FIELDS)
    header_length = 32 + 32 * len(DBF_FIELDS) + 1
    # A fixed date (2026-01-15, years counted from 1900) keeps the file the same at every run.
    out = bytearray(struct.pack("<BBBBIHH20x", 3, 126, 1, 15, len(contacts), header_length,
                                record_length))
    for k, (name, length) in enumerate(DBF_FIELDS, start=1):
        out += struct.pack("<11sc4xBB2xB2xB8x", name.encode("ascii"), b"C", length, 0, 1, k)
    out += b"\x0d"
    for n, c in enumerate(contacts):
        out += b"*" if n in deleted else b" "
        for value, (_, length) in zip(dbf_values(c), DBF_FIELDS):
            data = oem(value, length)
            out += data + b" " * (length - len(data))
    out += b"\x1a"
    return bytes(out)


def settings_file():
    lines = ["; Affectation des champs de l'annuaire pour clients.DBF", "[champs annuaire]"]
    lines += ["%s=%d" % (caption, number) for caption, number in ASSIGNMENT]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(target, exist_ok=True)
    files = {
        "contacts.DAN": phonebook_header(5, len(CONTACTS))
        + b"".join(phonebook5_record(c) for c in CONTACTS),
        "ancien.DAN": phonebook_header(3, len(CONTACTS))
        + b"".join(phonebook3_record(c) for c in CONTACTS),
        # The fourth record is marked deleted: a transfer takes it all the same.
        "clients.DBF": dbf_file(CONTACTS, deleted={3}),
        "morvil.ini": settings_file(),
    }
    for name, data in files.items():
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)
        print("%-14s %6d octets" % (name, len(data)))


if __name__ == "__main__":
    main()
