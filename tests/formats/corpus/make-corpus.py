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


# Contacts in the scripts and languages of the other code pages people have,
# for the files of those pages only (the files above keep their contacts).
MORE_CONTACTS = [
    ["Петров", "Сергей", "ЗАО Ромашка", "пр. Мира 3", "129090", "Москва",
     "Россия", "+7 495 000 00 00", "Звонить после обеда, спросить Олега",
     "1972-03-08", "2"],
    ["Шевченко", "Ганна", "ТОВ Київська їжа", "вул. Хрещатик 22", "01001",
     "Київ", "Україна", "+380 44 000 0000", "Говорить українською, є кіт",
     "1987-09-01", "1"],
    ["Παπαδόπουλος", "Γιώργος", "Ελληνική Εταιρεία", "Οδός Ερμού 15", "10563",
     "Αθήνα", "Ελλάδα", "+30 21 0322 0000", "Μιλάει ελληνικά και αγγλικά",
     "1979-04-21", "2"],
    ["Öztürk", "Şükrü", "İstanbul Çiçekçilik", "İstiklal Caddesi 12", "34430",
     "İstanbul", "Türkiye", "+90 212 251 00 00", "Güzel bir gün, ılık hava",
     "1985-08-15", "1"],
    ["Šimić", "Jiří", "Dřevařství Kříž s.r.o.", "Náměstí Míru 8", "753 63",
     "Střítež nad Ludinou", "Česko", "+420 581 000 000",
     "Příliš žluťoučký kůň úpěl ďábelské ódy", "1968-10-28", "3"],
    ["Kowalska", "Małgorzata", "Przedsiębiorstwo Wałęsa", "ul. Długa 5",
     "80-827", "Gdańsk", "Polska", "+48 58 301 00 00", "Zażółć gęślą jaźń",
     "1977-06-04", "2"],
    ["Bērziņš", "Jānis", "Rīgas Ūdens SIA", "Brīvības iela 49", "LV-1010",
     "Rīga", "Latvija", "+371 6700 0000", "Žąsų ūkis prie Šiaulių",
     "1990-02-11", "0"],
    ["Sørensen", "Åse", "Ærø Fiskeri ApS", "Østergade 4", "5970",
     "Ærøskøbing", "Danmark", "+45 62 00 00 00", "Ønsker brev på dansk",
     "1966-05-05", "2"],
    ["Bœuf", "Chloé", "Bœuf & Cie", "5 rue du Cœur", "75011", "Paris",
     "France", "01 43 00 00 00", "Tarif : 12 € la pièce", "1980-01-15", "1"],
    ["Euler", "Leonhard", "Mathematik AG", "Bernoulli-Strasse 1", "4051",
     "Basel", "Suisse", "+41 61 000 00 00", "Angles α, δ et π ; ± 5 °",
     "1907-04-15", "0"],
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


# ---------------------------------------------------------------- more pages
# Files that say nothing of their page, or say it wrong, in the pages people
# have beyond Windows-1252 and CP850; and files of the other layouts (more
# than 255 fields, version 0x84, dBase level 7).

ALL_CONTACTS = CONTACTS + MORE_CONTACTS


def contacts_in(encoding):
    return [row for row in ALL_CONTACTS if fits(row, encoding)]


def libreoffice_pages(tmp):
    version = subprocess.run(["soffice", "--version"], capture_output=True,
                             text=True).stdout.split("(")[0].strip()
    profile = "file://" + os.path.join(tmp, "lo-profile")
    # LibreOffice's numbers for its character sets (rtl_TextEncoding); it
    # writes byte 29 = 0 and no .cpg whatever it is told.
    cases = [
        ("lo-cp1251", 34, "cp1251"), ("lo-cp1253", 35, "cp1253"),
        ("lo-koi8r", 74, "koi8-r"), ("lo-koi8u", 88, "koi8-u"),
        ("lo-iso8859-15", 22, "iso-8859-15"), ("lo-iso8859-2", 13, "iso-8859-2"),
        ("lo-cp866", 30, "cp866"), ("lo-cp852", 25, "cp852"),
        ("lo-macroman", 2, "mac-roman"), ("lo-cp1254", 36, "cp1254"),
        ("lo-cp1257", 39, "cp1257"), ("lo-cp865", 8, "cp865"),
        ("lo-cp437-greek", 3, "cp437"),
    ]
    for name, number, codec in cases:
        work = os.path.join(tmp, name)
        os.makedirs(work)
        rows = contacts_in(codec)
        if name == "lo-cp437-greek":
            rows = [r for r in rows if "α" in r[8]] + rows[:2]
        write_csv(os.path.join(work, name + ".csv"), rows, codec=codec)
        run("soffice", "-env:UserInstallation=" + profile, "--headless",
            "--infilter=CSV:44,34,76,1,5/2/8/2/10/5", "--convert-to", f"dbf:dBase:{number}",
            "--outdir", work, os.path.join(work, name + ".csv"), stdout=subprocess.DEVNULL)
        keep(work, name, name, [".dbf"])
        record(name, version, f"--infilter=CSV:44,34,76,1,5/2/8/2/10/5 --convert-to dbf:dBase:{number}",
               codec, f"{codec} with no mark: found by its content")


def pyshp_pages(tmp):
    import shapefile
    version = "pyshp " + shapefile.__version__
    # Field names in the page too: pyshp encodes them as it encodes the values.
    names = {"cp1250": ["PŘÍJMENÍ", "KŘESTNÍ", "MĚSTO"],
             "cp1251": ["ФАМИЛИЯ", "ИМЯ", "ГОРОД"]}
    for encoding in ["cp1250", "cp1251", "cp1253", "iso-8859-15", "cp1257", "koi8-r"]:
        name = "pyshp-" + encoding.replace("-", "")
        base = os.path.join(tmp, name)
        w = shapefile.Writer(base, shapeType=shapefile.NULL, encoding=encoding)
        nom, prenom, ville = names.get(encoding, ["NOM", "PRENOM", "VILLE"])
        w.field(nom, "C", 40)
        w.field(prenom, "C", 30)
        w.field(ville, "C", 30)
        w.field("NOTES", "C", 60)
        for row in contacts_in(encoding):
            w.null()
            w.record(row[0], row[1], row[5], row[8])
        w.close()
        keep(tmp, name, name, [".dbf"])
        record(name, version, f"shapefile.Writer(shapeType=NULL, encoding='{encoding}')",
               encoding, f"pyshp told {encoding}: no mark")


def ogr_pages(tmp):
    version = gdal_version()
    for enc, codec in [("KOI8-R", "koi8-r"), ("ISO-8859-2", "iso-8859-2"), ("CP1253", "cp1253"),
                       ("CP1257", "cp1257"), ("ISO-8859-15", "iso-8859-15"), ("CP866", "cp866"),
                       ("CP1254", "cp1254")]:
        name = "ogr-" + codec.replace("-", "")
        src = os.path.join(tmp, name + ".csv")
        write_csv(src, contacts_in(codec), codec=codec)
        out = os.path.join(tmp, name)
        command = ["ogr2ogr", "-f", "ESRI Shapefile", "-oo", "AUTODETECT_TYPE=YES",
                   "-lco", "RESIZE=YES", "-lco", "ENCODING=" + enc]
        run(*command, out, src)
        sides = keep(out, name, name, [".dbf", ".cpg"])
        record(name, version, " ".join(command[3:]) + " (from a UTF-8 CSV)", codec,
               f"{codec} declared by a .cpg", sides)
    # A .cpg that lies: the text is Windows-1250, the .cpg (as a shipped file
    # had it) says 852.
    name = "ogr-cp1250-cpg852"
    src = os.path.join(tmp, name + ".csv")
    write_csv(src, contacts_in("cp1250"), codec="cp1250")
    out = os.path.join(tmp, name)
    command = ["ogr2ogr", "-f", "ESRI Shapefile", "-oo", "AUTODETECT_TYPE=YES",
               "-lco", "RESIZE=YES", "-lco", "ENCODING=CP1250"]
    run(*command, out, src)
    keep(out, name, name, [".dbf"])
    with open(os.path.join(HERE, name + ".cpg"), "w") as f:
        f.write("852")
    record(name, version, " ".join(command[3:]) + ", then the .cpg rewritten as 852", "cp1250",
           "a .cpg that lies: 852 over Windows-1250 text", [".cpg"])
    # More than 255 fields, as a statistics table has them.
    name = "ogr-282-fields"
    src = os.path.join(tmp, name + ".csv")
    columns = ["NOM", "VILLE"] + [f"W{k:03d}" for k in range(1, 281)]
    rows = []
    for n, row in enumerate(contacts_in("cp1252")[:6]):
        rows.append([row[0], row[5]] + [str((n * 7 + k) % 1000) for k in range(1, 281)])
    with open(src, "w", encoding="utf-8", newline="") as f:
        out_csv = csv.writer(f)
        out_csv.writerow(columns)
        out_csv.writerows(rows)
    out = os.path.join(tmp, name)
    command = ["ogr2ogr", "-f", "ESRI Shapefile", "-lco", "ENCODING=CP1252"]
    run(*command, out, src)
    sides = keep(out, name, name, [".dbf", ".cpg"])
    record(name, version, " ".join(command[3:]) + " (from a 282-column CSV)", "cp1252",
           "282 fields, more than the assignment numbers", sides)


def python_dbf_pages(tmp):
    import dbf
    version = "python-dbf " + ".".join(map(str, dbf.version))
    for codepage, dbf_type in [("cp1251", "db3"), ("cp866", "db3"), ("cp852", "db3"),
                               ("cp1250", "vfp"), ("cp437", "db3")]:
        name = f"pdbf-{dbf_type}-{codepage}"
        path = os.path.join(tmp, name + ".dbf")
        table = dbf.Table(path, "NOM C(40); PRENOM C(30); VILLE C(30); NOTES C(60)",
                          dbf_type=dbf_type, codepage=codepage)
        table.open(dbf.READ_WRITE)
        for row in contacts_in(codepage):
            table.append((row[0][:40], row[1][:30], row[5][:30], row[8][:60]))
        table.close()
        sides = keep(tmp, name, name, [".dbf", ".dbt", ".fpt"])
        record(name, version, f"dbf.Table(dbf_type='{dbf_type}', codepage='{codepage}')",
               codepage, f"{codepage} declared by the language driver byte", sides)


def npm_dbffile(tmp):
    """dbffile from npm: `npm install dbffile@1.13.0` in DBFFILE_DIR."""
    where = os.environ.get("DBFFILE_DIR")
    if not where:
        print("DBFFILE_DIR not set: the npm files are kept as they are", file=sys.stderr)
        return False
    version = "dbffile " + json.load(open(os.path.join(where, "node_modules", "dbffile",
                                                       "package.json")))["version"]
    for encoding in ["cp1251", "cp1250"]:
        name = "npm-dbffile-" + encoding
        rows = [[r[0], r[1], r[5], r[8]] for r in contacts_in(encoding)]
        script = (
            "const {DBFFile} = require('dbffile');\n"
            "(async () => {\n"
            f"  const f = await DBFFile.create({json.dumps(os.path.join(tmp, name + '.dbf'))}, "
            "[{name:'NOM',type:'C',size:40},{name:'PRENOM',type:'C',size:30},"
            "{name:'VILLE',type:'C',size:30},{name:'NOTES',type:'C',size:60}], "
            f"{{encoding:'{encoding}'}});\n"
            f"  await f.appendRecords({json.dumps(rows)}.map(r => ({{NOM:r[0], PRENOM:r[1], VILLE:r[2], NOTES:r[3]}})));\n"
            "})();\n")
        run("node", "-e", script, cwd=where)
        keep(tmp, name, name, [".dbf"])
        record(name, version, f"DBFFile.create(..., {{encoding: '{encoding}'}})", encoding,
               f"{encoding} with no mark, header with a byte after its terminator")
    return True


def shapelib(tmp):
    version = "shapelib " + subprocess.run(["dpkg-query", "-W", "-f=${Version}", "shapelib"],
                                           capture_output=True, text=True).stdout
    name = "shapelib-utf8-ldid57"
    base = os.path.join(tmp, name)
    run("dbfcreate", base, "-s", "NOM", "30", "-s", "PRENOM", "30", "-s", "VILLE", "30")
    for row in contacts_in("cp1252")[:5]:
        run("dbfadd", base + ".dbf", row[0], row[1], row[5])
    keep(tmp, name, name, [".dbf"])
    record(name, version, "dbfcreate NAME -s NOM 30 -s PRENOM 30 -s VILLE 30; dbfadd NAME.dbf ... "
           "(UTF-8 arguments)", "utf-8", "byte 0x57 (Windows-1252) over UTF-8 text")


def perl_xbase(tmp):
    version = subprocess.run(["perl", "-MXBase", "-e", "print $XBase::VERSION"],
                             capture_output=True, text=True).stdout
    name = "perl-xbase-v4"
    rows = contacts_in("cp1252")[:4]
    script = ("use XBase; my $t = XBase->create(name => $ARGV[0], version => 4, "
              "field_names => ['NOM', 'PRENOM', 'NOTES'], field_types => ['C', 'C', 'M'], "
              "field_lengths => [40, 30, 10], field_decimals => [undef, undef, undef]) "
              "or die XBase->errstr; my $n = 0;"
              "while (my $line = <STDIN>) { chomp $line; my @v = split /\\t/, $line, -1; "
              "$t->set_record($n++, $v[0], $v[1], $v[2] eq '' ? undef : $v[2]) or die $t->errstr; }"
              "$t->close;")
    text = "".join(f"{r[0]}\t{r[1]}\t{r[8]}\n" for r in rows).encode("cp1252")
    run("perl", "-e", script, os.path.join(tmp, name + ".dbf"), input=text)
    sides = keep(tmp, name, name, [".dbf", ".dbt"])
    given = {"fields": [["NOM", "C", 40, 0], ["PRENOM", "C", 30, 0], ["NOTES", "M", 10, 0]],
             "records": [[r[0], r[1], r[8]] for r in rows]}
    record(name, "Perl XBase " + version, "XBase->create(version => 4, ...) with a memo field",
           "cp1252", "version byte 0x84: dBase IV layout with a .dbt memo", sides)
    MANIFEST[-1]["given"] = given


TDBF_PROGRAM = os.path.join(HERE, "tdbf-write.pas")


def tdbf(tmp):
    """Free Pascal's TDbf (fpc, fp-units-db) at dBase level 7, with a memo."""
    run("fpc", "-v0", "-FE" + tmp, TDBF_PROGRAM, stdout=subprocess.DEVNULL)
    version = "Free Pascal " + subprocess.run(["fpc", "-iV"], capture_output=True,
                                              text=True).stdout.strip() + " TDbf"
    for level in (7,):
        name = f"tdbf-level{level}"
        run(os.path.join(tmp, "tdbf-write"), os.path.join(tmp, name + ".dbf"), str(level))
        sides = keep(tmp, name, name, [".dbf", ".dbt", ".DBF", ".DBT"])
        record(name, version, f"TDbf.TableLevel := {level}; string, integer, date-time, "
               "float and memo fields", "cp1252",
               f"TDbf at level {level}: its null integer, its time stamps, its memo", sides)
        MANIFEST[-1]["given"] = TDBF_GIVEN


# What tdbf-write.pas puts in its files, as a person reads it.
TDBF_GIVEN = {
    "fields": [["NOM", "C", 30, 0], ["ENFANTS", "I", 4, 0], ["VU_LE", "@", 8, 0],
               ["TAUX", "N", 18, 8], ["NOTES", "M", 10, 0]],
    "records": [["Dupré", "2", "22/12/2026 08:30:05", "0.50000000", "Préfère le matin"],
                ["Blanc", "", "", "", ""],
                ["Smith", "-7", "01/01/1970 00:00:00", "-1.25000000", "Plain ASCII"]],
}

GROUPS = {
    "ogr": ogr2ogr, "pdbf": python_dbf, "lo": libreoffice, "pyshp": pyshp, "r": r_foreign,
    "lo-pages": libreoffice_pages, "pyshp-pages": pyshp_pages, "ogr-pages": ogr_pages,
    "pdbf-pages": python_dbf_pages, "npm": npm_dbffile, "shapelib": shapelib,
    "perl": perl_xbase, "tdbf": tdbf,
}


def main():
    """With group names (ogr, lo-pages, tdbf...), re-creates those files only
    and keeps the other entries of corpus.json."""
    groups = sys.argv[1:] or list(GROUPS) + ["debian"]
    old = []
    if sys.argv[1:]:
        with open(os.path.join(HERE, "corpus.json"), encoding="utf-8") as f:
            old = json.load(f)
    with tempfile.TemporaryDirectory() as tmp:
        for group in groups:
            if group == "debian":
                debian_files()
            else:
                GROUPS[group](tmp)
    made = {e["name"] for e in MANIFEST}
    manifest = [e for e in old if e["name"] not in made] + MANIFEST
    with open(os.path.join(HERE, "corpus.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
        f.write("\n")

if __name__ == "__main__":
    main()
