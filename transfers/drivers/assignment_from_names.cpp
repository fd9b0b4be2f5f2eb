// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/assignment_from_names.h"

#include <array>
#include <string_view>

#include "formats/text/codepage.h"
#include "formats/text/utf8.h"
#include "language/translate.h"
#include "transfers/drivers/field_captions.h"
#include "transfers/drivers/known_layouts.h"

namespace morvil {

namespace {

// The ASCII letters a Windows-1252 letter is written with once its accent
// is gone; "" for what is no letter.
constexpr const char* Folded(unsigned char c) {
  // The result is a text and not a character because one letter may become two, as Œ becomes "oe".
  // It is never longer than two, which NameKey relies on to size its buffer.
  if (c >= 'A' && c <= 'Z') {
    constexpr const char* kUpper[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                      "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                      "s", "t", "u", "v", "w", "x", "y", "z"};
    return kUpper[c - 'A'];
  }
  // Lower case goes through the upper case table: 'q' becomes 'Q', then kUpper[16], "q".
  if (c >= 'a' && c <= 'z') return Folded(static_cast<unsigned char>(c - 'a' + 'A'));
  if (c >= '0' && c <= '9') {
    constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return kDigits[c - '0'];
  }
  switch (c) {
    case 0x8A:
    case 0x9A:
      return "s";  // Š š
    case 0x8C:
    case 0x9C:
      return "oe";  // Œ œ
    case 0x8E:
    case 0x9E:
      return "z";  // Ž ž
    case 0x9F:
    case 0xFD:
    case 0xFF:
    case 0xDD:
      return "y";
    case 0xC6:
    case 0xE6:
      return "ae";
    case 0xC7:
    case 0xE7:
      return "c";
    case 0xD0:
    case 0xF0:
      return "d";
    case 0xD1:
    case 0xF1:
      return "n";
    case 0xD8:
    case 0xF8:
      return "o";
    case 0xDE:
    case 0xFE:
      return "th";
    case 0xDF:
      return "ss";
    default:
      break;
  }
  // The accented vowels lie in runs, capitals and small letters 0x20 apart. The switch has already
  // taken the letters that break a run, such as 0xC6 (Æ) right after the forms of A. The signs
  // 0xD7 and 0xF7 (× and ÷) are in none of the ranges and fall through to "".
  if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5)) return "a";
  if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB)) return "e";
  if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF)) return "i";
  if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6)) return "o";
  if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC)) return "u";
  // Blanks, punctuation, signs and NUL end here and so vanish from a key: "Code postal" and
  // "CODE_POSTAL" both give "codepostal".
  return "";
}

// Spellings that name a phonebook field on their own, as NameKey writes
// them. A weak one (a whole name, a home address) is taken only when no
// column has a spelling of the field that is not.
struct Spelling {
  // Must be spelled with the lower case ASCII letters and digits that Folded gives; a key with an
  // accent, a capital or a blank would never match.
  const char* key;
  // An entry number of FieldMap, below kUsedEntries: FromSpellings uses it unchecked as an index.
  int item;
  bool weak = false;
};

// These numbers are FieldMap's entry numbers and must follow its order. The six references take 15
// to 20 in a row, which is why the table can write kReference1 + 1 for the second one; kNotes
// comes right after them.
constexpr int kQualite = 0, kPrenom = 1, kNom = 2, kSociete1 = 3, kSociete2 = 4, kAdresse1 = 5,
              kAdresse2 = 6, kPostal = 7, kVille = 8, kPays = 9, kTelephone1 = 10, kTelephone2 = 11,
              kFax = 12, kModem = 13, kMinitel = 14, kReference1 = 15, kNotes = 21;

// A key belongs in one entry only, since FindSpelling stops at the first match. The order of the
// entries does not rank them: between two columns, the weak mark decides first, then the place in
// the source.
constexpr Spelling kSpellings[] = {
    // Qualité: the courtesy title.
    {"qualite", kQualite},
    {"civilite", kQualite},
    {"civ", kQualite},
    {"titre", kQualite},
    {"title", kQualite},
    {"nameprefix", kQualite},
    {"prefix", kQualite},
    {"salutation", kQualite},
    // Prénom.
    {"prenom", kPrenom},
    {"prenoms", kPrenom},
    {"firstname", kPrenom},
    {"givenname", kPrenom},
    {"forename", kPrenom},
    {"first", kPrenom},
    // Nom: the family name; a whole name only when there is none.
    {"nom", kNom},
    {"nomdefamille", kNom},
    {"lastname", kNom},
    {"familyname", kNom},
    {"surname", kNom},
    {"last", kNom},
    {"name", kNom, true},
    {"fullname", kNom, true},
    {"nomcomplet", kNom, true},
    {"displayname", kNom, true},
    {"nomaafficher", kNom, true},
    {"contact", kNom, true},
    {"correspondant", kNom, true},
    {"correspond", kNom, true},
    // Société 1 and 2.
    {"societe", kSociete1},
    {"societe1", kSociete1},
    {"company", kSociete1},
    {"companyname", kSociete1},
    {"organization", kSociete1},
    {"organisation", kSociete1},
    {"organizationname", kSociete1},
    {"organization1name", kSociete1},
    {"raisonsociale", kSociete1},
    {"raisonsoc", kSociete1},
    {"entreprise", kSociete1},
    {"etablissement", kSociete1},
    {"nomsociete", kSociete1},
    {"firm", kSociete1},
    {"societe2", kSociete2},
    {"service", kSociete2},
    {"department", kSociete2},
    {"departement", kSociete2},
    {"organizationdepartment", kSociete2},
    {"organization1department", kSociete2},
    {"division", kSociete2},
    // The address, the office's first; a home address only when there is none.
    {"adresse", kAdresse1},
    {"adresse1", kAdresse1},
    {"adr", kAdresse1},
    {"adr1", kAdresse1},
    {"address", kAdresse1},
    {"address1", kAdresse1},
    {"street", kAdresse1},
    {"rue", kAdresse1},
    {"businessstreet", kAdresse1},
    {"workaddress", kAdresse1},
    {"adressebureau", kAdresse1},
    {"ruebureau", kAdresse1},
    {"adresseprofessionnelle", kAdresse1},
    {"address1street", kAdresse1},
    {"homestreet", kAdresse1, true},
    {"homeaddress", kAdresse1, true},
    {"ruedomicile", kAdresse1, true},
    {"adressedomicile", kAdresse1, true},
    {"adresseprivee", kAdresse1, true},
    {"adresse2", kAdresse2},
    {"adr2", kAdresse2},
    {"address2", kAdresse2},
    {"street2", kAdresse2},
    {"businessstreet2", kAdresse2},
    {"workaddress2", kAdresse2},
    {"ruebureau2", kAdresse2},
    {"adressebureau2", kAdresse2},
    {"adresseprofessionnelle2", kAdresse2},
    {"complement", kAdresse2},
    {"complementadresse", kAdresse2},
    {"complementdadresse", kAdresse2},
    {"address1extendedaddress", kAdresse2},
    {"homestreet2", kAdresse2, true},
    {"homeaddress2", kAdresse2, true},
    {"adresseprivee2", kAdresse2, true},
    // Code postal, ville, pays.
    {"codepostal", kPostal},
    {"cp", kPostal},
    {"codepost", kPostal},
    {"cpostal", kPostal},
    {"postal", kPostal},
    {"postalcode", kPostal},
    {"postcode", kPostal},
    {"zip", kPostal},
    {"zipcode", kPostal},
    {"businesspostalcode", kPostal},
    {"workzipcode", kPostal},
    {"codepostalbureau", kPostal},
    {"address1postalcode", kPostal},
    {"homepostalcode", kPostal, true},
    {"homezipcode", kPostal, true},
    {"codepostaldomicile", kPostal, true},
    {"ville", kVille},
    {"city", kVille},
    {"town", kVille},
    {"localite", kVille},
    {"commune", kVille},
    {"businesscity", kVille},
    {"workcity", kVille},
    {"villebureau", kVille},
    {"address1city", kVille},
    {"homecity", kVille, true},
    {"villedomicile", kVille, true},
    {"pays", kPays},
    {"country", kPays},
    {"countryregion", kPays},
    {"paysregion", kPays},
    {"businesscountry", kPays},
    {"businesscountryregion", kPays},
    {"workcountry", kPays},
    {"paysbureau", kPays},
    {"paysregionbureau", kPays},
    {"address1country", kPays},
    {"homecountry", kPays, true},
    {"homecountryregion", kPays, true},
    {"paysregiondomicile", kPays, true},
    // Telephones: the office's first, then a mobile; a home number when
    // there is no mobile.
    {"telephone", kTelephone1},
    {"telephone1", kTelephone1},
    {"tel", kTelephone1},
    {"tel1", kTelephone1},
    {"phone", kTelephone1},
    {"phonenumber", kTelephone1},
    {"telephonebureau", kTelephone1},
    {"telbureau", kTelephone1},
    {"telprofessionnel", kTelephone1},
    {"telephoneprofessionnel", kTelephone1},
    {"businessphone", kTelephone1},
    {"workphone", kTelephone1},
    {"telephone2", kTelephone2},
    {"tel2", kTelephone2},
    {"mobile", kTelephone2},
    {"portable", kTelephone2},
    {"cell", kTelephone2},
    {"cellphone", kTelephone2},
    {"mobilephone", kTelephone2},
    {"mobilenumber", kTelephone2},
    {"telmobile", kTelephone2},
    {"telportable", kTelephone2},
    {"gsm", kTelephone2},
    {"homephone", kTelephone2, true},
    {"teldomicile", kTelephone2, true},
    {"telephonedomicile", kTelephone2, true},
    {"telpersonnel", kTelephone2, true},
    {"fax", kFax},
    {"telecopie", kFax},
    {"telecopieur", kFax},
    {"numerofax", kFax},
    {"faxnumber", kFax},
    {"businessfax", kFax},
    {"telecopiebureau", kFax},
    {"homefax", kFax, true},
    {"telecopiedomicile", kFax, true},
    {"modem", kModem},
    {"numeromodem", kModem},
    {"minitel", kMinitel},
    {"numerominitel", kMinitel},
    // References: the first of them when not numbered.
    {"reference", kReference1},
    {"ref", kReference1},
    {"reference1", kReference1},
    {"ref1", kReference1},
    {"reference2", kReference1 + 1},
    {"ref2", kReference1 + 1},
    {"reference3", kReference1 + 2},
    {"ref3", kReference1 + 2},
    {"reference4", kReference1 + 3},
    {"ref4", kReference1 + 3},
    {"reference5", kReference1 + 4},
    {"ref5", kReference1 + 4},
    {"reference6", kReference1 + 5},
    {"ref6", kReference1 + 5},
    // Notes.
    {"notes", kNotes},
    {"note", kNotes},
    {"remarques", kNotes},
    {"remarque", kNotes},
    {"comments", kNotes},
    {"comment", kNotes},
    {"commentaire", kNotes},
    {"commentaires", kNotes},
    {"observations", kNotes},
    {"observation", kNotes},
    {"obs", kNotes},
    {"memo", kNotes},
};

// The whole key has to match, not a part of it: "telbureau" is found, "telbureau3" is not. The
// pointer leads into the constant table, so it stays valid; nullptr means that the name is not
// understood.
const Spelling* FindSpelling(std::string_view key) {
  for (const Spelling& spelling : kSpellings) {
    if (key == spelling.key) return &spelling;
  }
  return nullptr;
}

std::string ColumnText(std::size_t column, AnsiView name) {
  // `column` counts from 0, the number shown from 1. The name is Windows-1252 and the line UTF-8,
  // hence the conversion.
  return Fill(Tr("colonne %1 « %2 »"), {std::to_string(column + 1), AnsiToUtf8(name)});
}

// Works in two passes over the keys: the first marks the fields that have a strong spelling in
// some column, the second assigns from left to right. For "Name", "Nom", the first pass marks kNom
// through "nom"; the second then skips column 1, whose "name" is weak, and gives kNom column 2.
// For "Name", "Contact", both weak, column 1 is taken and column 2 gets a note.
NameProposal FromSpellings(const std::vector<AnsiString>& names) {
  NameProposal proposal;
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const AnsiString& name : names) keys.push_back(NameKey(name));
  std::array<bool, FieldMap::kUsedEntries> strong{};
  for (const std::string& key : keys) {
    const Spelling* spelling = FindSpelling(key);
    if (spelling != nullptr && !spelling->weak) strong[spelling->item] = true;
  }
  // Columns past kHighestFieldNumber are left out without a note: their number could not be kept
  // in an entry.
  for (std::size_t k = 0; k < names.size() && k < FieldMap::kHighestFieldNumber; ++k) {
    const Spelling* spelling = FindSpelling(keys[k]);
    if (spelling == nullptr) continue;
    const int item = spelling->item;
    // A weak spelling stands back for a strong one, wherever it is.
    if (spelling->weak && strong[item]) continue;
    const int taken = proposal.fields.Entry(item);
    // The field already has a column further left, which keeps it. Only this case leaves a note; a
    // name that is not understood, or a weak one that stood back above, is passed over silently.
    if (taken != 0) {
      proposal.notes.push_back(
          Fill(Tr("%1 laissée : %2 vient déjà de la %3"),
               {ColumnText(k, names[k]), ShownFieldCaption(item),
                ColumnText(static_cast<std::size_t>(taken - 1), names[taken - 1])}));
      continue;
    }
    // Stored from 1, because 0 stands for an unassigned field.
    proposal.fields.SetEntry(item, static_cast<std::uint8_t>(k + 1));
  }
  return proposal;
}

bool AnyNameMeansSomething(const std::vector<AnsiString>& names) {
  for (const AnsiString& name : names) {
    // A weak spelling counts as well: it still shows that the row holds names.
    if (FindSpelling(NameKey(name)) != nullptr) return true;
  }
  return false;
}

// What a cell looks like, just fine enough for HeaderLooksLikeData to compare two rows; kAddress
// is an e-mail address.
enum class CellKind { kEmpty, kNumber, kAddress, kText };

// An '@' anywhere settles it at once. Otherwise a number needs a digit and nothing but digits,
// blanks and the signs listed below: "+33 (0)4" is a number, "12 rue" is text, and so is "--",
// which has no digit. A cell of blanks, or of no characters, is empty.
CellKind KindOf(AnsiView cell) {
  bool blank = true;
  int digits = 0;
  bool onlyNumberSigns = true;
  for (const char c : cell) {
    if (c == '@') return CellKind::kAddress;
    if (c != ' ') blank = false;
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c != ' ' && c != '+' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') {
      onlyNumberSigns = false;
    }
  }
  if (blank) return CellKind::kEmpty;
  return digits > 0 && onlyNumberSigns ? CellKind::kNumber : CellKind::kText;
}

}  // namespace

std::size_t NameKeyInto(AnsiView name, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (const char c : name) {
    for (const char* f = Folded(static_cast<unsigned char>(c)); *f != '\0'; ++f) {
      // The cut may fall inside a letter that folds to two: with one place left, "œ" leaves its
      // "o". No NUL is written after the key, so the caller must go by the length returned.
      if (length == capacity) return length;
      out[length++] = *f;
    }
  }
  return length;
}

std::size_t Utf8NameKeyInto(std::string_view utf8, char* out, std::size_t capacity) {
  std::size_t length = 0;
  // The loop has no step of its own: utf8::Next moves `i` on, and the `continue` for a malformed
  // sequence depends on that too.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = utf8::Next(utf8, i);
    if (!c) continue;
    // 0 folds to "", so a character that none of the cases below maps adds nothing to the key.
    unsigned char ansi = 0;
    // In these two ranges the code point is the Windows-1252 byte. U+0080 to U+009F are kept out:
    // they are controls, yet U+008A taken as a byte would read as Š.
    if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
      ansi = static_cast<unsigned char>(*c);
    } else if (*c == 0x152 || *c == 0x153) {
      // The letters Windows-1252 keeps below 0xA0 need a mapping of their own. Capital and small
      // form may share one byte, as both fold alike: U+0152 and U+0153 give 0x9C, then "oe".
      ansi = 0x9C;
    } else if (*c == 0x160 || *c == 0x161) {
      ansi = 0x9A;
    } else if (*c == 0x17D || *c == 0x17E) {
      ansi = 0x9E;
    } else if (*c == 0x178) {
      ansi = 0xFF;
    }
    for (const char* f = Folded(ansi); *f != '\0'; ++f) {
      if (length == capacity) return length;
      out[length++] = *f;
    }
  }
  return length;
}

std::string NameKey(AnsiView name) {
  // Twice the length is room for the worst case, each letter folding to two ("ß" gives "ss"), so
  // the key is never cut here; the resize then drops what was not used.
  std::string key(name.size() * 2, '\0');
  key.resize(NameKeyInto(name, key.data(), key.size()));
  return key;
}

bool NameProposal::HoldsEnough() const {
  int assigned = 0;
  // Each comparison adds 0 or 1. Prénom and Nom together are enough; Nom alone is not, and neither
  // are Postal and Ville, which name nobody. Société 2 counts as another field, not as a name, and
  // telephones placed by type are not counted.
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) assigned += fields.Entry(i) != 0;
  const bool named =
      fields.Entry(kNom) != 0 || fields.Entry(kPrenom) != 0 || fields.Entry(kSociete1) != 0;
  return named && assigned >= 2;
}

NameProposal ProposeFromNames(const std::vector<AnsiString>& names) {
  // A recognised layout is taken whole, with no spelling added to it. FromSpellings leaves
  // `layout` empty, which is how IsLayout tells the two apart.
  if (std::optional<NameProposal> layout = FromKnownLayout(names)) return *std::move(layout);
  return FromSpellings(names);
}

// Without a number or an address among the names, two rows must agree cell by cell and have an
// empty cell in common. "abc;;def" above "ghi;;jkl" is text, empty, text twice, so the first row
// is data. "abc;def" above "ghi;jkl" agrees too, but a header of unknown names would look the
// same, so the answer is false.
bool HeaderLooksLikeData(const std::vector<AnsiString>& names,
                         const std::vector<AnsiString>* next) {
  // One name that is understood makes the row a header, whatever its other cells hold.
  if (names.empty() || AnyNameMeansSomething(names) || FromKnownLayout(names)) return false;
  // Also guards the access to (*next)[k] below: without a second row of the same length, only a
  // number or an address can show that the row is data.
  bool sameShape = next != nullptr && next->size() == names.size();
  bool anyTelling = false;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const CellKind kind = KindOf(names[k]);
    // No export names a column by a number or an e-mail address.
    if (kind == CellKind::kAddress || kind == CellKind::kNumber) return true;
    if (sameShape) {
      const CellKind below = KindOf((*next)[k]);
      // The loop goes on after a mismatch, since a later cell may still be a number or an address,
      // which settles the answer alone.
      if (below != kind) sameShape = false;
      // Numbers and addresses have returned by now, so an empty cell is the only telling kind
      // left.
      anyTelling = anyTelling || kind == CellKind::kEmpty;
    }
  }
  return sameShape && anyTelling;
}

}  // namespace morvil
