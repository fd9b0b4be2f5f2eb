#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Re-creates the dBase corpus: small files written by the programs people
use (GDAL's ogr2ogr, python-dbf, LibreOffice Calc, pyshp, R), plus the small
dBase files shipped in Debian packages, and corpus.json which says for each
file who wrote it, how, and in which encoding its text really is.

    /usr/bin/python3 make-corpus.py        (then read-expected.py)

Needs gdal-bin, python3-dbf, python3-pyshp, libreoffice-calc-nogui,
r-base-core, r-cran-foreign. The files carry the date they were made, so a
new run changes them even where nothing else differs.
"""

import csv
import datetime
import decimal
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The contacts every writer gets, as far as its encoding holds them. Columns:
# NOM, PRÉNOM, SOCIÉTÉ, ADRESSE, CP, VILLE, PAYS, TEL, NOTES, NAISSANCE
# (a date, ISO), ENFANTS (a count). Empty text is an empty value.
COLUMNS = ["NOM", "PRÉNOM", "SOCIÉTÉ", "ADRESSE", "CP", "VILLE", "PAYS",
           "TEL", "NOTES", "NAISSANCE", "ENFANTS"]
ASCII_COLUMNS = ["NOM", "PRENOM", "SOCIETE", "ADRESSE", "CP", "VILLE", "PAYS",
                 "TEL", "NOTES", "NAISSANCE", "ENFANTS"]
CONTACTS = [
    ["Dupré", "Hélène", "Société Générale", "12 rue de l'Église", "75008",
     "Paris", "France", "01 42 14 20 00", "Préfère être appelée le matin",
     "1961-03-14", "2"],
    ["Lefèvre", "Françoise", "Café Noël & Fils", "3 place Bellecour", "69002",
     "Lyon", "France", "04 78 42 25 75", "Réunion à 14 h, apporter le devis",
     "1975-11-02", "0"],
    ["Þórsson", "Ægir", "Ísland Fiskur ehf.", "Laugavegur 26", "101",
     "Reykjavík", "Islande", "+354 551 2345", "Écrit « Þ » et « ð »",
     "1988-07-30", "3"],
    ["Œuvre d'Orient", "", "Œuvre d'Orient", "20 rue du Regard", "75006",
     "Paris", "France", "01 45 48 54 37", "Don de 5 € par mois, reçu fiscal",
     "", ""],
    ["Łukasiewicz", "Wojciech", "Zakłady Łódzkie", "ul. Piotrkowska 104",
     "90-926", "Łódź", "Pologne", "+48 42 638 40 00", "Łódź, woj. łódzkie",
     "1970-01-01", "1"],
    ["Őry", "Zsófia", "Győri Keksz Kft.", "Váci utca 12", "1052", "Budapest",
     "Hongrie", "+36 1 318 1234", "Őry, née Szőke", "1992-05-17", "2"],
    ["Иванов", "Дмитрий", "ООО «Северный ветер»", "ул. Тверская 7", "125009",
     "Москва", "Russie", "+7 495 629 00 00", "Дмитрий говорит по-французски",
     "1983-12-31", "4"],
    ["Martin-Delacroix de la Rochefoucauld", "Jean-Baptiste-Marie-Étienne",
     "Compagnie Générale des Établissements de Transport et de Logistique",
     "Zone industrielle de la Grande Prairie, bâtiment C, porte 14",
     "33000", "Bordeaux-Mérignac-Aéroport", "France", "05 56 00 00 00",
     "Une note longue : livraisons le mardi et le jeudi entre 8 h et 11 h, "
     "appeler le gardien à l'entrée, ne jamais laisser les colis dehors, "
     "facturer au siège et non à l'agence ; voir aussi la fiche du "
     "transporteur, qui change chaque année.",
     "1950-02-28", "12"],
    ["Blanc", "", "", "", "", "", "", "", "", "", ""],
    ["Smith", "John", "ACME Ltd", "1 Main Street", "SW1A 1AA", "London",
     "United Kingdom", "+44 20 7946 0000", "Plain ASCII", "2001-09-09", "0"],
]

# Longer texts for the memo fields of the writers that have them.
MEMOS = [
    "Cliente depuis 1998.\r\nPréfère le courrier à l'e-mail.\r\n"
    "Accès : code 4512, 3e étage, porte à gauche.",
    "",
    "Ægir parle islandais, anglais et un peu de français. " * 6,
    "Don mensuel de 5 € ; Œuvre reconnue d'utilité publique.",
]


def fits(row, encoding):
    try:
        "".join(row).encode(encoding)
        return True
    except UnicodeEncodeError:
        return False


def contacts_for(encoding):
    return [row for row in CONTACTS if fits(row, encoding)]


def run(*command, **kwargs):
    print("+", " ".join(command), file=sys.stderr)
    subprocess.run(command, check=True, **kwargs)


def write_csv(path, rows, columns=None, codec="utf-8"):
    """The header line has the accented names where the encoding holds them."""
    if columns is None:
        columns = COLUMNS if fits(COLUMNS, codec) else ASCII_COLUMNS
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f)
        out.writerow(columns)
        out.writerows(rows)


MANIFEST = []


def record(name, writer, options, encoding, purpose, sides=()):
    """Notes a corpus file. encoding is the Python codec of its text."""
    MANIFEST.append({"name": name, "writer": writer, "options": options,
                     "encoding": encoding, "purpose": purpose,
                     "files": [name + ".dbf"] + [name + s for s in sides]})


def keep(src_dir, base, name, exts):
    """Copies base.EXT from src_dir to the corpus as name.EXT, for each EXT
    that exists; returns the extensions found beyond .dbf."""
    found = []
    for ext in exts:
        src = os.path.join(src_dir, base + ext)
        if os.path.exists(src):
            shutil.copyfile(src, os.path.join(HERE, name + ext.lower()))
            if ext.lower() != ".dbf":
                found.append(ext.lower())
    return found


def gdal_version():
    return subprocess.run(["ogr2ogr", "--version"], capture_output=True,
                          text=True).stdout.strip().split(",")[0]


def ogr2ogr(tmp):
    version = gdal_version()
    # (corpus name, -lco ENCODING value or None, codec of the text written)
    cases = [
        ("ogr-utf8", "UTF-8", "utf-8", "UTF-8 declared by a .cpg"),
        ("ogr-cp1252", "CP1252", "cp1252", "Windows-1252 declared by a .cpg"),
        ("ogr-cp850", "CP850", "cp850", "CP850 declared by a .cpg"),
        ("ogr-cp1250", "CP1250", "cp1250",
         "Windows-1250 (.cpg): Polish and Hungarian letters, spelt out in the phonebook"),
        ("ogr-cp1251", "CP1251", "cp1251",
         "Windows-1251 (.cpg): Cyrillic, transliterated in the phonebook"),
        ("ogr-ldid87", "LDID/87", "iso-8859-1",
         "language driver 0x57 only, no .cpg"),
        ("ogr-default", None, "iso-8859-1",
         "what ogr2ogr writes without the option: language driver 0x57"),
        ("ogr-unmarked-utf8", "", "utf-8",
         "UTF-8 text with no mark at all: found by its content"),
    ]
    for name, enc, codec, purpose in cases:
        src = os.path.join(tmp, name + ".csv")
        write_csv(src, contacts_for(codec), codec=codec)
        out = os.path.join(tmp, name)
        command = ["ogr2ogr", "-f", "ESRI Shapefile", "-oo", "AUTODETECT_TYPE=YES",
                   "-lco", "RESIZE=YES"]
        if enc is not None:
            command += ["-lco", "ENCODING=" + enc]
        options = " ".join(command[3:])
        run(*command, out, src)
        sides = keep(out, name, name, [".dbf", ".cpg"])
        record(name, version, options + " (from a UTF-8 CSV)", codec, purpose, sides)


def python_dbf(tmp):
    import dbf
    version = "python-dbf " + ".".join(map(str, dbf.version))

    def make(name, dbf_type, codepage, field_defs, rows, purpose, codec, delete=()):
        path = os.path.join(tmp, name + ".dbf")
        table = dbf.Table(path, field_defs, dbf_type=dbf_type, codepage=codepage)
        table.open(dbf.READ_WRITE)
        for row in rows:
            table.append(row)
        for index in delete:
            dbf.delete(table[index])
        table.close()
        sides = keep(tmp, name, name, [".dbf", ".dbt", ".fpt"])
        record(name, version, f"dbf.Table(dbf_type='{dbf_type}', codepage='{codepage}')",
               codec, purpose, sides)

    def memo_rows(codec, width):
        rows = []
        for k, row in enumerate(contacts_for(codec)[:5]):
            memo = MEMOS[k % len(MEMOS)]
            if not fits([memo], codec):
                memo = "Texte sans accent pour cette page."
            rows.append((row[0][:width], row[1][:width], row[5][:width], memo))
        return rows

    # dBase III with a .DBT memo, CP850 and Windows-1252; one record deleted.
    field_defs = "NOM C(30); PRENOM C(30); VILLE C(30); REMARQUES M"
    make("pdbf-db3-cp850", "db3", "cp850", field_defs, memo_rows("cp850", 30),
         "dBase III with .dbt memos, language driver 0x02, one deleted record",
         "cp850", delete=[1])
    make("pdbf-db3-cp1252", "db3", "cp1252", field_defs, memo_rows("cp1252", 30),
         "dBase III with .dbt memos, language driver 0x03", "cp1252")
    # python-dbf's own mark for UTF-8 (0xF0), which no other reader knows.
    make("pdbf-db3-utf8", "db3", "utf8", "NOM C(40); PRENOM C(40); VILLE C(40); REMARQUES M",
         memo_rows("utf-8", 40), "dBase III, UTF-8 under python-dbf's own driver byte 0xF0",
         "utf-8")
    # FoxPro 2 with an .FPT memo, and the numeric, date and logical types.
    fp_spec = "NOM C(30); PRENOM C(30); NAISSANCE D; ACTIF L; SOLDE N(10,2); REMARQUES M"
    fp_rows = []
    for k, (nom, prenom, _, memo) in enumerate(memo_rows("cp850", 30)):
        fp_rows.append((nom, prenom, datetime.date(1960 + 7 * k, 1 + k, 10 + k),
                        [True, False, None][k % 3], [1234.5, -0.25, 0, 99999.99, 7][k], memo))
    make("pdbf-fp-cp850", "fp", "cp850", fp_spec, fp_rows,
         "FoxPro 2 (0xF5) with an .fpt memo; D, L, N(10,2) fields", "cp850", delete=[3])
    # Visual FoxPro: integer, currency, double, date-time, nulls, memo.
    vfp_spec = ("NOM C(30); PRENOM C(30) null; ENFANTS I; COTISATION Y; TAUX B; "
                "VU_LE T null; NAISSANCE D null; ACTIF L null; REMARQUES M null")
    vfp_rows = []
    for k, (nom, prenom, _, memo) in enumerate(memo_rows("cp1252", 30)):
        vfp_rows.append((
            nom, None if k == 3 else prenom, [2, 0, -3, 1000000, 1][k],
            [decimal.Decimal("12.3456"), decimal.Decimal("0"), decimal.Decimal("-5.5"),
             decimal.Decimal("922337203685477.5807"), decimal.Decimal("1")][k],
            [0.5, -1.25e10, 3.141592653589793, 0.0, 1e-7][k],
            None if k == 1 else datetime.datetime(2026, 12, 22, 8, 30 + k, 5 * k),
            None if k == 2 else datetime.date(1980 + k, 2, 29 if k == 0 else 28),
            None if k == 4 else bool(k % 2),
            None if k == 4 else memo))
    make("pdbf-vfp-cp1252", "vfp", "cp1252", vfp_spec, vfp_rows,
         "Visual FoxPro (0x30) with backlink, _NullFlags, I Y B T fields, nulls, .fpt memo",
         "cp1252")


def libreoffice(tmp):
    version = subprocess.run(["soffice", "--version"], capture_output=True,
                             text=True).stdout.split("(")[0].strip()
    profile = "file://" + os.path.join(tmp, "lo-profile")
    # LibreOffice's numbers for its character sets (rtl_TextEncoding).
    cases = [
        ("lo-utf8", 76, "utf-8", "UTF-8 with no mark: found by its content"),
        ("lo-cp1252", 1, "cp1252", "Windows-1252 with no mark: found by its content"),
        ("lo-cp850", 4, "cp850", "CP850 with no mark: the OEM default"),
        ("lo-cp437", 3, "cp437", "CP437 with no mark: read right with --oem 437 or --page-source 437"),
        ("lo-cp1250", 33, "cp1250", "Windows-1250 with no mark: read right with --page-source 1250"),
    ]
    for name, number, codec, purpose in cases:
        work = os.path.join(tmp, name)
        os.makedirs(work)
        write_csv(os.path.join(work, name + ".csv"), contacts_for(codec), codec=codec)
        run("soffice", "-env:UserInstallation=" + profile, "--headless",
            "--infilter=CSV:44,34,76,1,5/2/8/2/10/5", "--convert-to", f"dbf:dBase:{number}",
            "--outdir", work, os.path.join(work, name + ".csv"),
            stdout=subprocess.DEVNULL)
        sides = keep(work, name, name, [".dbf", ".dbt"])
        record(name, version, f"--infilter=CSV:44,34,76,1,5/2/8/2/10/5 --convert-to dbf:dBase:{number}",
               codec, purpose, sides)


def pyshp(tmp):
    import shapefile
    version = "pyshp " + shapefile.__version__
    for name, encoding, purpose in [
        ("pyshp-utf8", "utf-8", "pyshp's default encoding, UTF-8 with no mark"),
        ("pyshp-latin1", "latin-1", "pyshp told latin-1: ISO-8859-1 with no mark"),
    ]:
        base = os.path.join(tmp, name)
        w = shapefile.Writer(base, shapeType=shapefile.NULL, encoding=encoding)
        w.field("NOM", "C", 40)
        w.field("PRENOM", "C", 30)
        w.field("VILLE", "C", 30)
        w.field("NAISSANCE", "D")
        w.field("ENFANTS", "N", 4, 0)
        w.field("ACTIF", "L")
        for k, row in enumerate(contacts_for(encoding)):
            w.null()
            w.record(row[0], row[1], row[5],
                     datetime.date.fromisoformat(row[9]) if row[9] else None,
                     int(row[10]) if row[10] else None, [True, False, None][k % 3])
        w.close()
        sides = keep(tmp, name, name, [".dbf", ".cpg"])
        record(name, version, f"shapefile.Writer(shapeType=NULL, encoding='{encoding}')",
               "utf-8" if encoding == "utf-8" else "iso-8859-1", purpose, sides)


def r_foreign(tmp):
    version = subprocess.run(
        ["Rscript", "-e", 'cat(R.version.string, "foreign", format(packageVersion("foreign")))'],
        capture_output=True, text=True).stdout.strip()
    for name, convert, codec, purpose in [
        ("r-utf8", "NULL", "utf-8", "R's strings as they are in a UTF-8 session: no mark"),
        ("r-latin1", 'd[] <- lapply(d, function(x) if (is.character(x)) iconv(x, "UTF-8", "latin1") else x)',
         "iso-8859-1", "strings converted to latin1 first: Windows-1252-like text, no mark"),
    ]:
        src = os.path.join(tmp, name + ".csv")
        write_csv(src, contacts_for(codec), ASCII_COLUMNS)
        out = os.path.join(tmp, name + ".dbf")
        script = (f'library(foreign); d <- read.csv("{src}", encoding="UTF-8", '
                  f'colClasses=c(rep("character", 9), "Date", "integer")); {convert}; '
                  f'write.dbf(d, "{out}")')
        run("Rscript", "-e", script, env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
        keep(tmp, name, name, [".dbf"])
        record(name, version, "foreign::write.dbf(read.csv(...))" + (" after iconv to latin1" if convert != "NULL" else ""),
               codec, purpose)


def debian_files():
    for name, path, sides, codec, purpose in [
        ("debian-biblio", "/usr/lib/libreoffice/presets/database/biblio/biblio", [".dbt"],
         "utf-8", "LibreOffice's bibliography database: dBase III with .dbt memos (0x83), UTF-8 text without a mark"),
        ("debian-sids", "/usr/lib/R/library/foreign/files/sids", [],
         "ascii", "R foreign's test data: numeric fields, language driver 0x57"),
    ]:
        package = subprocess.run(["dpkg", "-S", path + ".dbf"], capture_output=True,
                                 text=True).stdout.split(":")[0]
        pversion = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                  capture_output=True, text=True).stdout
        for ext in [".dbf"] + sides:
            shutil.copyfile(path + ext, os.path.join(HERE, name + ext))
        record(name, f"Debian {package} {pversion}", "copied from " + path + ".dbf",
               codec, purpose, sides)


def main():
    for entry in os.listdir(HERE):
        if entry.rsplit(".", 1)[-1] in ("dbf", "dbt", "fpt", "cpg"):
            os.remove(os.path.join(HERE, entry))
    with tempfile.TemporaryDirectory() as tmp:
        ogr2ogr(tmp)
        python_dbf(tmp)
        libreoffice(tmp)
        pyshp(tmp)
        r_foreign(tmp)
    debian_files()
    with open(os.path.join(HERE, "corpus.json"), "w", encoding="utf-8") as f:
        json.dump(MANIFEST, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
