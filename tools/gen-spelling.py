#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Writes formats/text/spelling_table.inc: how a character that the phonebook's
code page lacks is spelt in plain letters.

- Latin letters with marks lose their marks (the Unicode decomposition's
  base letter: Ő -> O, ą -> a); letters that do not decompose are spelt by
  hand (ł -> l, đ -> d, ø -> o, œ -> oe, ß -> ss, þ -> th).
- Greek after ELOT 743 (the Greek standard for passports, simplified).
- Cyrillic after ICAO Doc 9303 (the spelling of machine-readable
  passports): Ж -> ZH, Щ -> SHCH, Я -> IA, Ъ -> IE, Ь left out.
- Punctuation and symbols by their usual plain spelling (€ -> EUR,
  ’ -> ', “ -> ", … -> ..., ™ -> TM, ½ -> 1/2).

Spellings are ASCII, so that every OEM page holds them; a spelling is used
only for a character the target page really lacks. Upper-case letters are
spelt in capitals; the reader of the table gives a spelling of several letters
in title case when a lower-case letter follows (Жуков -> Zhukov).

Usage: tools/gen-spelling.py > formats/text/spelling_table.inc
"""

import sys
import unicodedata

BY_HAND = {
    "Æ": "AE", "æ": "ae", "Œ": "OE", "œ": "oe", "ß": "ss", "ẞ": "SS",
    "Ð": "D", "ð": "d", "Đ": "D", "đ": "d", "Þ": "TH", "þ": "th",
    "Ø": "O", "ø": "o", "Ł": "L", "ł": "l", "Ħ": "H", "ħ": "h",
    "ı": "i", "Ŧ": "T", "ŧ": "t", "ĸ": "q", "Ŋ": "NG", "ŋ": "ng",
    "ſ": "s", "Ŀ": "L", "ŀ": "l", "Ĳ": "IJ", "ĳ": "ij", "ŉ": "'n",
    "Ɛ": "E", "ɛ": "e", "Ɔ": "O", "ɔ": "o", "ƒ": "f", "Ƒ": "F",
    "Ǆ": "DZ", "ǅ": "Dz", "ǆ": "dz", "Ǉ": "LJ", "ǈ": "Lj", "ǉ": "lj",
    "Ǌ": "NJ", "ǋ": "Nj", "ǌ": "nj", "Ǳ": "DZ", "ǲ": "Dz", "ǳ": "dz",
    "ƀ": "b", "Ɓ": "B", "Ƈ": "C", "ƈ": "c", "Ɗ": "D", "Ƙ": "K", "ƙ": "k",
    "Ɲ": "N", "ƞ": "n", "Ʀ": "R", "Ƶ": "Z", "ƶ": "z", "Ʒ": "ZH", "ʒ": "zh",
    "Ǥ": "G", "ǥ": "g", "Ⱥ": "A", "Ȼ": "C", "ȼ": "c", "Ƚ": "L", "Ⱦ": "T",
    "ȿ": "s", "ɀ": "z", "Ƀ": "B", "Ʉ": "U", "Ɇ": "E", "ɇ": "e", "Ɉ": "J",
    "ɉ": "j", "Ɍ": "R", "ɍ": "r", "Ɏ": "Y", "ɏ": "y", "ȸ": "db", "ȹ": "qp",
    "Ȣ": "OU", "ȣ": "ou", "ƕ": "hv", "Ƣ": "OI", "ƣ": "oi", "ƿ": "w", "Ƿ": "W",
}

SYMBOLS = {
    "\u00A0": " ", "¡": "!", "¢": "c", "£": "GBP", "¤": "?", "¥": "JPY", "¦": "|",
    "§": "S", "¨": '"', "©": "(c)", "ª": "a", "«": "<<", "¬": "-", "\u00AD": "-",
    "®": "(R)", "¯": "-", "°": "o", "±": "+/-", "²": "2", "³": "3", "´": "'",
    "µ": "u", "¶": "P", "·": ".", "¸": ",", "¹": "1", "º": "o", "»": ">>",
    "¼": "1/4", "½": "1/2", "¾": "3/4", "¿": "?", "×": "x", "÷": "/",
    "ˆ": "^", "˜": "~", "ˇ": "", "˘": "", "˙": "", "˚": "", "˛": "", "˝": '"',
    "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-", "\u2014": "-",
    "\u2015": "-", "\u2016": "||", "\u2017": "_", "\u2018": "'", "\u2019": "'",
    "\u201A": ",", "\u201B": "'", "\u201C": '"', "\u201D": '"', "\u201E": '"',
    "\u201F": '"', "\u2020": "+", "\u2021": "++", "\u2022": "*", "\u2023": ">",
    "\u2024": ".", "\u2025": "..", "\u2026": "...", "\u2027": "-",
    "\u2030": "%o", "\u2031": "%oo", "\u2032": "'", "\u2033": '"',
    "\u2039": "<", "\u203A": ">", "\u2044": "/", "\u2002": " ", "\u2003": " ",
    "\u2009": " ", "\u200A": " ", "\u202F": " ", "\u2007": " ", "\u2008": " ",
    "\u20AC": "EUR", "\u20A4": "L", "\u20A3": "F", "\u20BD": "RUB", "\u20B4": "UAH",
    "\u20B9": "INR", "\u20A9": "KRW", "\u20AA": "ILS", "\u20BA": "TRY",
    "\u2116": "No", "\u2122": "TM", "\u2120": "SM", "\u2103": "oC",
    "\u2190": "<-", "\u2192": "->", "\u2194": "<->", "\u2212": "-",
    "\u2260": "!=", "\u2264": "<=", "\u2265": ">=", "\u2248": "~",
    "\u221E": "oo", "\u2215": "/", "\u2219": ".",
}

# ELOT 743, simplified: one spelling per letter whatever its neighbours.
GREEK = {
    "Α": "A", "Β": "V", "Γ": "G", "Δ": "D", "Ε": "E", "Ζ": "Z", "Η": "I",
    "Θ": "TH", "Ι": "I", "Κ": "K", "Λ": "L", "Μ": "M", "Ν": "N", "Ξ": "X",
    "Ο": "O", "Π": "P", "Ρ": "R", "Σ": "S", "Τ": "T", "Υ": "Y", "Φ": "F",
    "Χ": "CH", "Ψ": "PS", "Ω": "O",
}

# ICAO Doc 9303 (7th edition), part 3, Cyrillic.
CYRILLIC = {
    "А": "A", "Б": "B", "В": "V", "Г": "G", "Д": "D", "Е": "E", "Ё": "E",
    "Ж": "ZH", "З": "Z", "И": "I", "Й": "I", "К": "K", "Л": "L", "М": "M",
    "Н": "N", "О": "O", "П": "P", "Р": "R", "С": "S", "Т": "T", "У": "U",
    "Ф": "F", "Х": "KH", "Ц": "TS", "Ч": "CH", "Ш": "SH", "Щ": "SHCH",
    "Ъ": "IE", "Ы": "Y", "Ь": "", "Э": "E", "Ю": "IU", "Я": "IA",
    "Ђ": "D", "Ѓ": "G", "Є": "IE", "Ѕ": "DZ", "І": "I", "Ї": "I", "Ј": "J",
    "Љ": "LJ", "Њ": "NJ", "Ћ": "C", "Ќ": "K", "Ў": "U", "Џ": "DZ",
    "Ґ": "G", "Ѐ": "E", "Ѝ": "I",
}


def lower_pairs(table):
    out = {}
    for upper, spelling in table.items():
        out[upper] = spelling
        lower = upper.lower()
        if lower != upper:
            out[lower] = spelling.lower()
    return out


def decomposed(ch):
    base = "".join(c for c in unicodedata.normalize("NFKD", ch) if not unicodedata.combining(c))
    return base if base and all(ord(c) < 0x80 for c in base) else None


def table():
    spell = {}
    for code in range(0xA0, 0x250):
        ch = chr(code)
        if ch in BY_HAND:
            spell[ch] = BY_HAND[ch]
        elif ch in SYMBOLS:
            spell[ch] = SYMBOLS[ch]
        elif unicodedata.category(ch).startswith("L"):
            base = decomposed(ch)
            if base is not None:
                spell[ch] = base
    for source in (SYMBOLS, BY_HAND, lower_pairs(CYRILLIC)):
        for ch, s in source.items():
            spell.setdefault(ch, s)
    greek = lower_pairs(GREEK)
    greek["ς"] = "s"
    for code in range(0x370, 0x400):
        ch = chr(code)
        if ch in greek:
            spell[ch] = greek[ch]
            continue
        base = "".join(c for c in unicodedata.normalize("NFD", ch) if not unicodedata.combining(c))
        if len(base) == 1 and base in greek:
            spell[ch] = greek[base]
    # Latin letters of the Vietnamese and other extended blocks.
    for code in range(0x1E00, 0x1F00):
        ch = chr(code)
        base = decomposed(ch)
        if base is not None and unicodedata.category(ch).startswith("L"):
            spell[ch] = base
    return dict(sorted((ord(c), s) for c, s in spell.items()))


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    entries = table()
    out = sys.stdout
    out.write("// Generated by tools/gen-spelling.py: do not edit.\n")
    out.write("// Included by formats/text/spelling.cpp inside its anonymous namespace.\n\n")
    out.write(f"inline constexpr std::array<Spelling, {len(entries)}> kSpellings = {{{{\n")
    for code, s in entries.items():
        lower = 1 if chr(code).islower() else 0
        out.write(f"    {{0x{code:04X}, {lower}, {c_string(s)}}},  // {chr(code)}\n")
    out.write("}};\n")


if __name__ == "__main__":
    main()
