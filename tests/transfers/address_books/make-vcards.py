#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Writes the vCards other programs make, for the tests that read them.

    make-vcards.py [DIR]

vobject-3.0.vcf: two cards serialised by python3-vobject (Debian's), the
library of the address-book programs written in Python; it writes vCard 3.0.

qp-2.1.vcf: a vCard 2.1 card as the phones and the Outlook of the 2000s
wrote them (quoted-printable values with their CHARSET, soft line breaks,
bare type parameters, a base64 photo). No packaged program writes 2.1 any
more, so its bytes are laid out here from the 2.1 description.
"""

import os
import sys

import vobject


def vobject_cards():
    out = []
    card = vobject.vCard()
    card.add("n").value = vobject.vcard.Name(family="Lefèvre", given="Hélène",
                                             prefix="Madame")
    card.add("fn").value = "Hélène Lefèvre"
    card.add("org").value = ["Société Générale d'Études", "Service, Achats"]
    adr = card.add("adr")
    adr.value = vobject.vcard.Address(street="12 rue de l'Église\nBâtiment C",
                                      city="Saint-Étienne", code="42000",
                                      country="France")
    adr.type_param = "WORK"
    tel = card.add("tel")
    tel.value = "04 77 00 00 01"
    tel.type_paramlist = ["WORK", "VOICE"]
    fax = card.add("tel")
    fax.value = "04 77 00 00 02"
    fax.type_param = "FAX"
    cell = card.add("tel")
    cell.value = "06 00 00 00 03"
    cell.type_param = "CELL"
    card.add("note").value = "Rappeler; après 14 h, au 2e étage"
    card.add("uid").value = "vobject-1"
    out.append(card.serialize())

    card = vobject.vCard()
    card.add("n").value = vobject.vcard.Name()
    card.add("fn").value = "Zoé Martin"
    card.add("email").value = "zoe@example.org"
    card.add("uid").value = "vobject-2"
    out.append(card.serialize())
    return "".join(out)


QP_21 = (
    b"BEGIN:VCARD\r\n"
    b"VERSION:2.1\r\n"
    b"N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9;Fran=E7ois;;M.\r\n"
    b"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Fran=C3=A7ois Ren=C3=A9\r\n"
    b"ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9 du Ch=C3=A2teau\r\n"
    b"ADR;WORK;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;2 all=C3=A9e des Tilleuls=0D=0A=\r\n"
    b"R=C3=A9sidence Les Pins;Orl=C3=A9ans;;45000;France\r\n"
    b"TEL;WORK;VOICE:02 38 00 00 01\r\n"
    b"TEL;HOME:02 38 00 00 02\r\n"
    b"TEL;WORK;FAX:02 38 00 00 03\r\n"
    b"NOTE;ENCODING=QUOTED-PRINTABLE:Client fid=C3=A8le =3D 20 ans\r\n"
    b"PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
    b"    /9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoM\r\n"
    b"    DAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/wAALCAABAAEBAREA/8QAFAAB\r\n"
    b"\r\n"
    b"END:VCARD\r\n"
)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(target, "vobject-3.0.vcf"), "w", encoding="utf-8", newline="") as f:
        f.write(vobject_cards())
    with open(os.path.join(target, "qp-2.1.vcf"), "wb") as f:
        f.write(QP_21)


if __name__ == "__main__":
    main()
