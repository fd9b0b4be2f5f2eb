#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""The catalog against the sources.

1. po/morvil.pot holds exactly the texts the sources pass through the
   catalog (a fresh extraction gives the same entries): `make update-po`
   was run after the last text changed.
2. Every entry of the template is translated in every po/LANG.po, not
   fuzzy, with the same %1..%9 placeholders and every plural form.
3. Every entry comes from a source that one of the two compiled catalogs
   (core, desktop) takes texts from.
4. No French text of the interface is left outside the catalog: every
   string literal of the sources that reads as French is a catalog entry
   or is listed in not_translated.txt (texts written into files, which
   stay the same in every language).
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = sys.argv[1]
# The compiled catalogs (share/locale of the build tree), when given.
LOCALE = sys.argv[2] if len(sys.argv) > 2 else None
HERE = os.path.dirname(os.path.abspath(__file__))
CORE = ("language/", "formats/", "components/profile/", "transfers/drivers/", "transfers/engine/",
        "cli/")
DESKTOP = ("platform/", "components/balloon/", "components/feedback/", "transfers/dialogs/", "app/")

failures = []


def fail(text):
    failures.append(text)


def unquote(s):
    out = []
    i = 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            n = s[i + 1]
            out.append({"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """Entries of a .po file: {(msgid, plural): {"str": [...], "fuzzy": bool, "locations": [...]}}"""
    entries = {}
    current = None
    field = None

    def finish():
        if current is not None and current.get("msgid") is not None:
            key = (current["msgid"], current.get("msgid_plural"))
            if not current.get("obsolete"):
                entries[key] = current

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("#~"):
                if current is None or current.get("msgid") is not None:
                    finish()
                    current = {"obsolete": True, "locations": [], "str": {}}
                continue
            if not line.strip():
                finish()
                current = None
                field = None
                continue
            if current is None:
                current = {"locations": [], "str": {}, "fuzzy": False}
            if line.startswith("#:"):
                current["locations"] += line[2:].split()
            elif line.startswith("#,"):
                current["fuzzy"] = current.get("fuzzy", False) or "fuzzy" in line
            elif line.startswith("#"):
                pass
            else:
                m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[(\d)\])?)\s+"(.*)"$', line)
                if m:
                    field = m.group(1)
                    value = unquote(m.group(3))
                    if field.startswith("msgstr"):
                        index = int(m.group(2) or 0)
                        current["str"][index] = value
                        field = ("msgstr", index)
                    else:
                        current[field] = value
                elif line.startswith('"') and field is not None:
                    value = unquote(line[1:-1])
                    if isinstance(field, tuple):
                        current["str"][field[1]] += value
                    else:
                        current[field] += value
    finish()
    entries.pop(("", None), None)
    return entries


def placeholders(text):
    return sorted(set(re.findall(r"%([1-9])", text)))


# 1. The template is up to date.
pot_path = os.path.join(ROOT, "po", "morvil.pot")
template = read_po(pot_path)
with tempfile.TemporaryDirectory() as tmp:
    fresh_path = os.path.join(tmp, "fresh.pot")
    subprocess.run([os.path.join(ROOT, "tools", "update-po"), "--template", fresh_path], check=True)
    fresh = read_po(fresh_path)
for key in sorted(set(fresh) - set(template)):
    fail("not in po/morvil.pot (run make update-po): %r" % (key[0],))
for key in sorted(set(template) - set(fresh)):
    fail("in po/morvil.pot but no longer in the sources (run make update-po): %r" % (key[0],))

# 2. Every translation is complete.
with open(os.path.join(ROOT, "po", "LINGUAS")) as f:
    languages = [line.strip() for line in f if line.strip() and not line.startswith("#")]
for lang in languages:
    translation = read_po(os.path.join(ROOT, "po", lang + ".po"))
    for key, entry in fresh.items():
        msgid, plural = key
        done = translation.get(key)
        if done is None:
            fail("%s.po lacks %r" % (lang, msgid))
            continue
        if done.get("fuzzy"):
            fail("%s.po: fuzzy %r" % (lang, msgid))
        forms = [done["str"].get(i, "") for i in range(2 if plural is not None else 1)]
        if any(not form for form in forms):
            fail("%s.po: untranslated %r" % (lang, msgid))
            continue
        for form in forms:
            if placeholders(form) != placeholders(msgid if plural is None else msgid + plural):
                fail("%s.po: placeholders of %r differ in %r" % (lang, msgid, form))

# 3. Every entry lands in a compiled catalog.
for key, entry in fresh.items():
    if not any(loc.startswith(CORE + DESKTOP) for loc in entry["locations"]):
        fail("%r comes from %s, which no catalog takes" % (key[0], entry["locations"]))

# 3b. The compiled catalogs hold every entry: what msgfmt built is what the
# programs read.
if LOCALE:
    for lang in languages:
        compiled = set()
        for name in ("morvil", "morvil-desktop"):
            mo = os.path.join(LOCALE, lang, "LC_MESSAGES", name + ".mo")
            if not os.path.exists(mo):
                continue
            text = subprocess.run(["msgunfmt", mo], check=True, capture_output=True,
                                  text=True).stdout
            with tempfile.NamedTemporaryFile("w", suffix=".po", delete=False) as f:
                f.write(text)
            compiled |= set(read_po(f.name))
            os.unlink(f.name)
        for key in fresh:
            if key not in compiled:
                fail("%s: %r is in no compiled catalog" % (lang, key[0]))

# 4. No French text bypasses the catalog.
FRENCH_LETTERS = re.compile("[àâäçéèêëîïôöùûüÿœæÀÂÇÉÈÊËÎÏÔÙÛÜŒ«»]")
FRENCH_WORDS = re.compile(
    r"(?:^|[\s'(])(de|des|du|le|la|les|un|une|est|pas|aucun|aucune|fichier|fichiers|annuaire|"
    r"fiche|fiches|champ|champs|dans|pour|avec|sans|vers|rien|ou|sortie|erreur|lecteur|"
    r"Fichier|Annuaire|Erreur|Aucun|Aucune|Fiche|Champ|Voir|Utilisez|Saisissez|Nom|Pas)(?=$|[\s,.:;!?)'])")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
TOKEN = re.compile(r"""'(?:[^'\\\n]|\\.)+'|R"(\w*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"|(\S)""", re.S)

with open(os.path.join(HERE, "not_translated.txt"), encoding="utf-8") as f:
    kept = {line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")}
with open(os.path.join(HERE, "checked_sources.txt"), encoding="utf-8") as f:
    checked = [line.strip() for line in f if line.strip() and not line.startswith("#")]

msgids = set()
for msgid, plural in fresh:
    msgids.add(msgid)
    if plural is not None:
        msgids.add(plural)

# French quotes hold their text with spaces that never break: a line that
# wraps there would start with "»" or end with "«".
for msgid in msgids:
    if "« " in msgid or " »" in msgid:
        fail("a space inside « » that may break: %r" % msgid)

sources = subprocess.run(["git", "ls-files", "--"] + checked, cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout.split()
for source in sources:
    if not source.endswith((".cpp", ".h")):
        continue
    with open(os.path.join(ROOT, source), encoding="utf-8") as f:
        code = f.read()
    code = "\n".join(l for l in code.split("\n") if not l.lstrip().startswith("#"))
    code = COMMENT.sub(lambda m: " " * 0 + "\n" * m.group(0).count("\n"), code)
    literal = None  # adjacent literals are one text, as the compiler reads them
    texts = []
    for m in TOKEN.finditer(code):
        if m.group(3) is not None:
            literal = (literal or "") + unquote(m.group(3))
            continue
        if m.group(2) is not None:
            literal = (literal or "") + m.group(2)
            continue
        if literal is not None:
            texts.append(literal)
            literal = None
    if literal is not None:
        texts.append(literal)
    for text in texts:
        # A lone letter, or letters without a word of ASCII among them (the
        # accents of a language a page is guessed by), are no message.
        if len(text) < 2 or not re.search("[A-Za-z]", text):
            continue
        if not (FRENCH_LETTERS.search(text) or FRENCH_WORDS.search(text)):
            continue
        if text in msgids or text in kept:
            continue
        fail("%s: French text outside the catalog: %r" % (source, text))

for text in failures:
    print(text)
print("%d entries, %d problems" % (len(fresh), len(failures)))
sys.exit(1 if failures else 0)
