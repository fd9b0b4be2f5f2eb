# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""The vCard and CSV that `morvil-cli ... -o -` sends down a pipe, read as
the programs at the other end read it: python3-vobject and Python's csv
module take every record of the samples, and nothing else is on the stream.

    standard_output_readers_test.py MORVIL-CLI SAMPLES-DIR [unittest options]
"""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import vobject

CLI = None
SAMPLES = None


def run(*args, cwd):
    return subprocess.run([CLI, *args], cwd=cwd, capture_output=True, check=False)


class StandardOutputReaders(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="morvil-stdout-")
        for name in ("contacts.DAN", "clients.DBF", "morvil.ini"):
            shutil.copy(os.path.join(SAMPLES, name), self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_cards_and_rows_read_whole_from_the_pipe(self):
        for command, source, records in (("dan2vcf", "contacts.DAN", 8),
                                         ("dbf2vcf", "clients.DBF", 8),
                                         ("dan2csv", "contacts.DAN", 8),
                                         ("dbf2csv", "clients.DBF", 8)):
            with self.subTest(command=command):
                before = sorted(os.listdir(self.dir))
                done = run(command, source, "-o", "-", cwd=self.dir)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertEqual(sorted(os.listdir(self.dir)), before)
                text = done.stdout.decode("utf-8")
                if command.endswith("vcf"):
                    cards = list(vobject.readComponents(text))
                    self.assertEqual(len(cards), records)
                    self.assertTrue(all(card.name == "VCARD" for card in cards))
                else:
                    self.assertTrue(text.startswith("\ufeff"))
                    rows = list(csv.reader(io.StringIO(text[1:], newline="")))
                    self.assertEqual(len(rows), records + 1)
                    self.assertEqual(len({len(row) for row in rows}), 1)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv[1])
    SAMPLES = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
