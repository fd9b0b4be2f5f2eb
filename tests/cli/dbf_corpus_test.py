# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""dBase files written by other programs (tests/formats/corpus) through
`morvil-cli dbf2dan`: the phonebook must hold what dBase's own readers find
in them (dbfread's values, kept in expected/NAME.json), after the
phonebook's rules: each text cut to 31 characters (the notes 63), blanks
trimmed, the company and the town upper-cased, cut to the field's width,
and letters the phonebook's page lacks spelt in letters it has.

    dbf_corpus_test.py MORVIL-CLI [unittest options]

The phonebook is decoded here from its bytes, by the layout of
docs/phonebook_format.md, not by MORVIL's reader.
"""

import importlib.util
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass, field

CLI = None
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formats", "corpus")

# The spelling of letters a page lacks, as the expected values were made.
_spec = importlib.util.spec_from_file_location("read_expected",
                                               os.path.join(CORPUS, "read-expected.py"))
read_expected = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(read_expected)


@dataclass
class Row:
    name: str  # a row whose name starts with DISABLED_ is skipped
    corpus: str  # the corpus file, without extension
    page: str  # the page `info` should name (None: info is not given the row's options)
    options: list = field(default_factory=list)
    upper_sides: bool = False  # side files (.cpg, memo) with upper-case extensions


ROWS = [
    Row("gdal_utf8_cpg", "ogr-utf8", "utf-8"),
    Row("gdal_cp1252_cpg", "ogr-cp1252", "1252"),
    Row("gdal_cp850_cpg", "ogr-cp850", "850"),
    Row("gdal_cp1250_cpg_letters_spelt", "ogr-cp1250", "1250"),
    Row("gdal_cp1251_cpg_transliterated", "ogr-cp1251", "1251"),
    Row("gdal_ldid87_byte29", "ogr-ldid87", "1252"),
    Row("gdal_default_byte29", "ogr-default", "1252"),
    Row("gdal_unmarked_utf8_empty_cpg", "ogr-unmarked-utf8", "utf-8"),
    Row("gdal_cpg_with_upper_case_extension", "ogr-cp1252", "1252", upper_sides=True),
    Row("pydbf_db3_cp850_dbt_deleted_kept", "pdbf-db3-cp850", "850"),
    Row("pydbf_db3_cp850_deleted_left_out", "pdbf-db3-cp850", "850", ["--sans-supprimees"]),
    Row("pydbf_db3_cp1252_dbt", "pdbf-db3-cp1252", "1252"),
    Row("pydbf_db3_cp1252_upper_case_DBT", "pdbf-db3-cp1252", "1252", upper_sides=True),
    Row("pydbf_db3_utf8_driver_f0", "pdbf-db3-utf8", "utf-8"),
    Row("pydbf_foxpro_fpt_dates_logicals_numbers", "pdbf-fp-cp850", "850"),
    Row("pydbf_visual_foxpro_types_nulls", "pdbf-vfp-cp1252", "1252"),
    Row("libreoffice_utf8_unmarked", "lo-utf8", "utf-8"),
    Row("libreoffice_cp1252_unmarked", "lo-cp1252", "1252"),
    Row("libreoffice_cp850_unmarked", "lo-cp850", "850"),
    Row("libreoffice_cp437_page_source", "lo-cp437", "437", ["--page-source", "437"]),
    # Upper-casing the company and the town makes letters CP437 lacks (ë
    # gives Ë): they are spelt as their letter (E) and noted.
    Row("libreoffice_cp437_oem_437", "lo-cp437", None, ["--oem", "437"]),
    Row("libreoffice_cp1250_page_source", "lo-cp1250", "1250", ["--page-source", "CP1250"]),
    Row("pyshp_utf8_unmarked", "pyshp-utf8", "utf-8"),
    Row("pyshp_latin1_unmarked", "pyshp-latin1", "1252"),
    Row("r_utf8_unmarked", "r-utf8", "utf-8"),
    Row("r_latin1_unmarked", "r-latin1", "1252"),
    Row("debian_biblio_utf8_dbt", "debian-biblio", "utf-8"),
    Row("debian_sids_numbers", "debian-sids", "1252"),
    # Pages told by nothing, or by a label the text contradicts, and the
    # layouts of other writers (282 fields, 0x84, level 7).
    Row("lo_cp1251", "lo-cp1251", "1251"),
    Row("lo_cp1253", "lo-cp1253", "1253"),
    Row("lo_koi8r", "lo-koi8r", "koi8-r"),
    Row("lo_koi8u", "lo-koi8u", "koi8-u"),
    Row("lo_iso8859_15", "lo-iso8859-15", "iso-8859-15"),
    Row("lo_iso8859_2", "lo-iso8859-2", "iso-8859-2"),
    Row("lo_cp866", "lo-cp866", "866"),
    Row("lo_cp852", "lo-cp852", "852"),
    Row("lo_macroman", "lo-macroman", "macintosh"),
    Row("lo_cp1254", "lo-cp1254", "1254"),
    Row("lo_cp1257", "lo-cp1257", "1257"),
    Row("lo_cp865", "lo-cp865", "865"),
    Row("lo_cp437_greek", "lo-cp437-greek", "437"),
    Row("pyshp_cp1250", "pyshp-cp1250", "1250"),
    Row("pyshp_cp1251", "pyshp-cp1251", "1251"),
    Row("pyshp_cp1253", "pyshp-cp1253", "1253"),
    Row("pyshp_iso885915", "pyshp-iso885915", "iso-8859-15"),
    Row("pyshp_cp1257", "pyshp-cp1257", "1257"),
    Row("pyshp_koi8r", "pyshp-koi8r", "koi8-r"),
    Row("ogr_koi8r", "ogr-koi8r", "koi8-r"),
    Row("ogr_iso88592", "ogr-iso88592", "iso-8859-2"),
    Row("ogr_cp1253", "ogr-cp1253", "1253"),
    Row("ogr_cp1257", "ogr-cp1257", "1257"),
    Row("ogr_iso885915", "ogr-iso885915", "iso-8859-15"),
    Row("ogr_cp866", "ogr-cp866", "866"),
    Row("ogr_cp1254", "ogr-cp1254", "1254"),
    Row("ogr_cp1250_cpg852", "ogr-cp1250-cpg852", "1250"),
    Row("ogr_282_fields", "ogr-282-fields", "1252"),
    Row("pdbf_db3_cp1251", "pdbf-db3-cp1251", "1251"),
    Row("pdbf_db3_cp866", "pdbf-db3-cp866", "866"),
    Row("pdbf_db3_cp852", "pdbf-db3-cp852", "852"),
    Row("pdbf_vfp_cp1250", "pdbf-vfp-cp1250", "1250"),
    Row("pdbf_db3_cp437", "pdbf-db3-cp437", "437"),
    Row("npm_dbffile_cp1251", "npm-dbffile-cp1251", "1251"),
    Row("npm_dbffile_cp1250", "npm-dbffile-cp1250", "1250"),
    Row("shapelib_utf8_ldid57", "shapelib-utf8-ldid57", "utf-8"),
    Row("perl_xbase_v4", "perl-xbase-v4", "1252"),
    Row("tdbf_level7", "tdbf-level7", "1252"),
]

# The 22 phonebook fields: caption (the settings entry), offset, width in a
# version 5 record, and whether it is written upper case.
PHONEBOOK = [
    ("Qualité", 229, 24, False),
    ("Prénom", 253, 24, False),
    ("Nom", 277, 32, False),
    ("Société 1", 0, 32, True),
    ("Société 2", 32, 32, False),
    ("Adresse 1", 64, 32, False),
    ("Adresse 2", 96, 32, False),
    ("Code postal", 596, 14, False),  # the whole postcode; its first five at 160
    ("Ville", 165, 32, True),
    ("Pays", 197, 32, False),
    ("Téléphone 1", 469, 24, False),
    ("Téléphone 2", 493, 24, False),
    ("Numéro Fax", 542, 21, False),
    ("Numéro Modem", 575, 21, False),
    ("Numéro Minitel", 517, 21, False),
    ("Référence 1", 325, 24, False),
    ("Référence 2", 349, 24, False),
    ("Référence 3", 373, 24, False),
    ("Référence 4", 397, 24, False),
    ("Référence 5", 421, 24, False),
    ("Référence 6", 445, 24, False),
    ("Notes", 610, 64, False),
]
CAPTIONS = [p[0] for p in PHONEBOOK]

# dBase field names, as the writers spell them, to the phonebook field
# they obviously feed; the other fields fill the free phonebook fields in
# order, references first.
OBVIOUS = {
    "NOM": "Nom", "PRENOM": "Prénom", "PRÉNOM": "Prénom", "PR_NOM": "Prénom",
    "SOCIETE": "Société 1", "SOCIÉTÉ": "Société 1", "SOCI_T_": "Société 1",
    "ADRESSE": "Adresse 1", "CP": "Code postal", "VILLE": "Ville", "PAYS": "Pays",
    "TEL": "Téléphone 1", "NOTES": "Notes", "REMARQUES": "Notes",
}
FREE_ORDER = ["Référence 1", "Référence 2", "Référence 3", "Référence 4", "Référence 5",
              "Référence 6", "Qualité", "Société 2", "Adresse 2", "Téléphone 2",
              "Numéro Fax", "Numéro Modem", "Numéro Minitel", "Nom", "Prénom", "Société 1",
              "Adresse 1", "Code postal", "Ville", "Pays", "Téléphone 1", "Notes"]

CONTROL = re.compile(r"[\x00-\x1f\x7f]")
WARNING = re.compile(r"^morvil-cli: avertissement : fiche (\d+)\b", re.M)


def ansi_upper(text):
    """Windows-1252 upper case: a-z, the accented small letters, š œ ž ÿ; ß and µ stay."""
    out = []
    for ch in text:
        if "a" <= ch <= "z" or ("\u00e0" <= ch <= "\u00fe" and ch != "\u00f7"):
            out.append(chr(ord(ch) - 0x20))
        else:
            out.append({"š": "Š", "œ": "Œ", "ž": "Ž", "ÿ": "Ÿ"}.get(ch, ch))
    return "".join(out)


def in_page(text, page):
    try:
        text.encode(page)
        return True
    except UnicodeEncodeError:
        return False


def stored(text, caption):
    """What the phonebook field keeps of a text already in its page's letters."""
    _, _, width, upper = PHONEBOOK[CAPTIONS.index(caption)]
    text = text[: 63 if caption == "Notes" else 31].strip(" ")
    if upper:
        text = ansi_upper(text)
    return text[:width]


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def run(args, cwd):
    return subprocess.run([CLI] + args, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL)


def decode_phonebook(path, page):
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<i", data, 92)[0]
    count, size = struct.unpack_from("<HH", data, 96)
    records = []
    for n in range(count):
        record = data[offset + n * size: offset + (n + 1) * size]
        fields = {}
        for caption, at, width, _ in PHONEBOOK:
            fields[caption] = record[at: at + width].split(b"\0")[0].decode(page)
        fields["postal5"] = record[160:165].split(b"\0")[0].decode(page)
        records.append(fields)
    return records


def assignment(names):
    """Phonebook caption -> dBase field number (from 1), by the names."""
    chosen = {}
    rest = []
    for number, name in enumerate(names, 1):
        caption = OBVIOUS.get(name.upper())
        if caption and caption not in chosen:
            chosen[caption] = number
        else:
            rest.append(number)
    free = [c for c in FREE_ORDER if c not in chosen]
    for caption, number in zip(free, rest):
        chosen[caption] = number
    return chosen


class CorpusTest(unittest.TestCase):
    maxDiff = None

    def transfer(self, row):
        expected = load_json(os.path.join(CORPUS, "expected", row.corpus + ".json"))
        manifest = {e["name"]: e for e in load_json(os.path.join(CORPUS, "corpus.json"))}
        work = tempfile.mkdtemp(prefix="morvil-corpus-")
        self.addCleanup(shutil.rmtree, work)
        for name in manifest[row.corpus]["files"]:
            base, ext = os.path.splitext(name)
            if row.upper_sides and ext != ".dbf":
                ext = ext.upper()
            shutil.copyfile(os.path.join(CORPUS, name), os.path.join(work, "SOURCE" + ext))
        source = os.path.join(work, "SOURCE.dbf")
        page_source = []
        if "--page-source" in row.options:
            at = row.options.index("--page-source")
            page_source = row.options[at: at + 2]
        return expected, work, source, page_source

    def check_row(self, row):
        expected, work, source, page_source = self.transfer(row)
        listed = [f for f in expected["fields"] if not f["system"]]
        names = [f["name"] for f in listed]

        # The fields are listed as the assignment list shows them, names
        # decoded in the file's page, system fields left out.
        with self.subTest("fields"):
            done = run(["fields", source] + page_source, work)
            self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
            lines = done.stdout.decode("utf-8").splitlines()
            self.assertEqual(len(lines), len(names) + 1)
            self.assertEqual(lines[0], "0 < Aucun >")
            for i, (line, n) in enumerate(zip(lines[1:], names), 1):
                # Names are Windows-1252 text: letters it lacks are spelt
                # (KŘESTNÍ as KRESTNÍ), Cyrillic ones in Latin letters.
                spelt = n if in_page(n, "cp1252") else read_expected.cp850_spelling(n, "cp1252")
                if spelt is not None and i > 255:  # one byte in the settings file
                    spelt += " (non affectable)"
                if spelt is not None:
                    self.assertEqual(line, f"{i} {spelt}")
                else:
                    self.assertRegex(line, rf"^{i} [A-Za-z0-9_]+$")

        # info names the page it decided on.
        with self.subTest("info"):
            if row.page is None:
                self.skipTest("info takes no --oem")
            done = run(["info", source] + page_source, work)
            self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
            info = done.stdout.decode("utf-8")
            wanted = r"utf-?8" if row.page == "utf-8" else rf"(?<!\d){row.page}(?!\d)"
            self.assertRegex(info.lower(), wanted, f"info does not name page {row.page}")

        chosen = assignment(names)
        settings = os.path.join(work, "morvil.ini")
        with open(settings, "wb") as f:
            lines = ["[champs annuaire]"] + [f"{c}={chosen.get(c, 0)}" for c in CAPTIONS]
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
        done = run(["dbf2dan", source, "--settings", settings, "--yes"] + row.options, work)
        err = done.stderr.decode("utf-8", errors="replace")
        self.assertEqual(done.returncode, 0, err)

        phonebook_page = "cp437" if row.options[-2:] == ["--oem", "437"] else "cp850"
        got = decode_phonebook(os.path.join(work, "SOURCE.DAN"), phonebook_page)
        keep_deleted = "--sans-supprimees" not in row.options
        records = [r for r in expected["records"] if keep_deleted or not r["deleted"]]
        self.assertEqual(len(got), len(records), "record count")

        needing = set()
        wrong = []
        for n, (want, have) in enumerate(zip(records, got), 1):
            for caption, number in chosen.items():
                value = want["values"][expected["fields"].index(listed[number - 1])]
                where = f"record {n}, {caption} <- {names[number - 1]}"
                text = value["text"]
                if text is not None and not CONTROL.search(text) and not in_page(stored(text, caption), phonebook_page):
                    needing.add(n)
                try:
                    self.check_value(value, listed[number - 1], caption, have, phonebook_page, where)
                except AssertionError as e:
                    wrong.append(str(e))
        # Every wrong value at once: a fault shows as a pattern.
        self.assertFalse(wrong, f"{len(wrong)} values wrong:\n" + "\n".join(wrong[:20]))
        if keep_deleted:
            warned = {int(m) for m in WARNING.findall(err)}
            self.assertTrue(needing <= warned,
                            f"records {sorted(needing - warned)} spelt without a warning:\n{err}")

    def check_value(self, value, dbase_field, caption, have, page, where):
        got = have[caption]
        text = value["text"]
        self.assertIsNone(CONTROL.search(got), f"{where}: control character in {got!r}")
        if text is None:  # binary: only readable text may come out
            return
        if caption == "Code postal":
            self.assertEqual(have["postal5"], text[:31][:5].strip(" ")[:5], where)
        spelling = value.get("cp850", text) if page == "cp850" else text
        if spelling is not None:
            if dbase_field["type"] in "YB" and text:
                # The decimal sign is the program's choice.
                self.assertAlmostEqual(float(got.replace(",", ".")), float(text),
                                       delta=abs(float(text)) * 1e-12, msg=where)
                return
            candidates = {stored(spelling, caption)}
            # Or: what Windows-1252 (the text in memory) lacks spelt first,
            # the rest after the cut, in the phonebook's page (which also
            # spells what upper-casing made: Ë is not in CP437, ë is).
            width = PHONEBOOK[CAPTIONS.index(caption)][2]
            ansi = read_expected.cp850_spelling(text, "cp1252")
            after = read_expected.cp850_spelling(stored(ansi, caption), page) if ansi else None
            if after is not None:
                candidates.add(after[:width])
            candidates = {c for c in candidates if in_page(c, page)}
            self.assertIn(got, candidates, where)
            return
        if CONTROL.search(text):
            # Line breaks inside memos: whatever blank replaces them, the
            # words are those of the memo, in order.
            flat = re.sub(r"[\s\x00-\x1f\x7f]+", " ", stored(text.replace("\r\n", " "), caption))
            words = re.sub(r"\s+", " ", got).strip()
            full = re.sub(r"[\s\x00-\x1f\x7f]+", " ", text).strip()
            if caption in ("Société 1", "Ville"):
                full = ansi_upper(full)
            self.assertTrue(full.startswith(words), f"{where}: {got!r} is not the start of {text!r}")
            self.assertGreaterEqual(len(words), min(len(flat), len(full)) - 4, where)
            return
        # Letters with no obvious spelling (Cyrillic): Latin letters of the
        # page, never a question mark, the digits kept.
        self.assertTrue(got or not text.strip(), f"{where}: {text!r} arrived empty")
        self.assertNotIn("?", got, where)
        self.assertTrue(all(ch.isascii() or in_page(ch, page) for ch in got), where)
        self.assertFalse(re.search(r"[\u2500-\u25ff]", got), f"{where}: box drawing in {got!r}")
        self.assertTrue("".join(re.findall(r"\d", text)).startswith("".join(re.findall(r"\d", got))),
                        f"{where}: digits of {text!r} lost in {got!r}")


# Files whose text the phonebook's page cannot hold: vCard and CSV are
# UTF-8 and must keep every character of it.
ADDRESS_BOOK_ROWS = [
    ("gdal_cp1250_polish_hungarian", "ogr-cp1250"),
    ("gdal_cp1251_cyrillic", "ogr-cp1251"),
    ("gdal_utf8_cpg", "ogr-utf8"),
    ("libreoffice_utf8_unmarked", "lo-utf8"),
    ("libreoffice_cp1253_greek_unmarked", "lo-cp1253"),
    ("libreoffice_koi8r_unmarked", "lo-koi8r"),
    ("pyshp_cp1250_czech_names", "pyshp-cp1250"),
    ("shapelib_utf8_under_byte_57", "shapelib-utf8-ldid57"),
    ("gdal_cpg_852_over_cp1250", "ogr-cp1250-cpg852"),
]


class AddressBookCorpusTest(unittest.TestCase):
    """dbf2vcf and dbf2csv against what dbfread reads, through vobject and csv."""

    maxDiff = None

    def check_address_books(self, corpus):
        import dbfread
        import vobject
        expected, work, source, _ = CorpusTest.transfer(self, Row(corpus, corpus, None))
        read = dbfread.DBF(source, encoding=expected["encoding"], char_decode_errors="strict")
        records = [dict(r) for r in read]
        names = read.field_names
        chosen = assignment(names)
        settings = os.path.join(work, "morvil.ini")
        with open(settings, "wb") as f:
            lines = ["[champs annuaire]"] + [f"{c}={chosen.get(c, 0)}" for c in CAPTIONS]
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
        # Only the text fields: numbers and dates are the program's own spelling.
        types = {f.name: f.type for f in read.fields}
        wanted = [{c: (r[names[n - 1]] or "").strip(" ") for c, n in chosen.items()
                   if types[names[n - 1]] == "C"} for r in records]

        for command in ("dbf2vcf", "dbf2csv"):
            done = run([command, source, "--settings", settings, "--yes"], work)
            err = done.stderr.decode("utf-8", errors="replace")
            self.assertEqual(done.returncode, 0, err)
            # What the page's reading says is not spelling.
            spelt = [l for l in err.splitlines() if "avertissement" in l and "page de code" not in l]
            self.assertFalse(spelt, "nothing is spelt for a UTF-8 output")

        with open(os.path.join(work, "SOURCE.csv"), encoding="utf-8-sig", newline="") as f:
            import csv
            rows = list(csv.DictReader(f))
        self.assertEqual(len(rows), len(wanted))
        for n, (want, row) in enumerate(zip(wanted, rows), 1):
            self.assertEqual({c: row[c] for c in want}, want, f"CSV record {n}")

        with open(os.path.join(work, "SOURCE.vcf"), encoding="utf-8") as f:
            cards = list(vobject.readComponents(f.read()))
        self.assertEqual(len(cards), len(wanted))
        for n, (want, card) in enumerate(zip(wanted, cards), 1):
            got = {}
            if hasattr(card, "n"):
                got["Nom"], got["Prénom"] = card.n.value.family, card.n.value.given
            if hasattr(card, "org"):
                got["Société 1"] = card.org.value[0]
            if hasattr(card, "adr"):
                got["Ville"], got["Pays"] = card.adr.value.city, card.adr.value.country
            if hasattr(card, "note"):
                got["Notes"] = card.note.value
            checked = {c: want[c] for c in ("Nom", "Prénom", "Société 1", "Ville", "Pays", "Notes")
                       if c in want and want[c]}
            self.assertEqual({c: got.get(c) for c in checked}, checked, f"vCard record {n}")


def _make_address_book_test(corpus):
    return lambda self: self.check_address_books(corpus)


for _name, _corpus in ADDRESS_BOOK_ROWS:
    setattr(AddressBookCorpusTest, "test_" + _name, _make_address_book_test(_corpus))


def _make_test(row):
    def test(self):
        self.check_row(row)
    if row.name.startswith("DISABLED_"):
        test = unittest.skip("disabled until the feature it needs has landed")(test)
    return test


for _row in ROWS:
    setattr(CorpusTest, "test_" + _row.name, _make_test(_row))


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
