// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/contact_mapping.h"

#include <cstring>

#include "formats/text/codepage.h"
#include "formats/text/control_blanks.h"
#include "formats/text/oem_field_text.h"
#include "formats/text/text_page.h"
#include "transfers/drivers/field_map.h"

namespace morvil {

namespace {

constexpr std::size_t kStreet = 22;
constexpr std::size_t kFormattedName = 23;

// FNV-1a, 64 bits, from a given start.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// A line break as each format writes it: a vCard value escapes it as "\n"
// (the writer does), a CSV field holds it as the rows end.
constexpr std::string_view kCardLineBreak = "\n";
constexpr std::string_view kCsvLineBreak = "\r\n";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A record text holding controls, as UTF-8 into `out`: each line break (CR
// LF, CR or LF) as `lineBreak`, each other control or run of them a blank.
// No byte of the upper half is one: each is a character of the page.
void AppendWithoutControls(const CodePage& page, AnsiView text, std::string_view lineBreak,
                           std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && !IsControl(static_cast<unsigned char>(text[run]))) ++run;
    page.AppendAsUtf8(text.substr(i, run - i), out);
    bool blank = false;
    for (i = run; i < text.size() && IsControl(static_cast<unsigned char>(text[i])); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += lineBreak;
        blank = false;
        continue;
      }
      if (!blank) out += ' ';
      blank = true;
    }
  }
}

// The UTF-8 of a phonebook's record text, without the blanks around it.
const std::string& Utf8Of(const CodePage& page, AnsiView text, std::string_view lineBreak,
                          std::string& out) {
  out.clear();
  text = TrimBlanks(text);
  if (!HoldsControls(text)) {
    page.AppendAsUtf8(text, out);
    return out;
  }
  AppendWithoutControls(page, text, lineBreak, out);
  out.assign(TrimBlanks(out));
  return out;
}

// Every record text as UTF-8, made in scratch.text[0..N) and seen through
// scratch.value[0..N).
template <std::size_t N>
void ConvertAll(const std::array<AnsiString, N>& record, std::string_view lineBreak,
                CardScratch& scratch) {
  static_assert(N <= kStreet);
  const CodePage& page = CodePage::Oem(scratch.page);
  for (std::size_t i = 0; i < N; ++i) {
    scratch.value[i] = Utf8Of(page, record[i], lineBreak, scratch.text[i]);
  }
}

// A phonebook's own bytes as UTF-8 appended to `out`: most texts in one
// pass, the few that hold a control by way of their record text, so that the
// blanking rules stay those above.
void AppendPageText(const CodePage& page, std::string_view bytes, std::string_view lineBreak,
                    CardScratch& scratch, std::string& out) {
  // Half the fields of a typical record are empty: no look further.
  if (bytes.empty() || bytes[0] == '\0') return;
  if (AppendOemFieldAsUtf8(page, bytes, out)) return;
  AnsiString& ansi = scratch.withControls;
  ansi.resize(bytes.size());
  const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
  ansi.resize(
      page.OemToAnsiUpToNul(from, reinterpret_cast<unsigned char*>(ansi.data()), bytes.size()));
  out += Utf8Of(page, ansi, lineBreak, scratch.withoutControls);
}

template <std::size_t N>
void ConvertAll(const std::array<std::string_view, N>& record, std::string_view lineBreak,
                CardScratch& scratch) {
  static_assert(N <= kStreet);
  const CodePage& page = CodePage::Oem(scratch.page);
  for (std::size_t i = 0; i < N; ++i) {
    scratch.text[i].clear();
    AppendPageText(page, record[i], lineBreak, scratch, scratch.text[i]);
    scratch.value[i] = scratch.text[i];
  }
}

// A phonebook record's texts straight into the row: a field is not copied
// on its way, and the pass that reads it also tells whether it needs
// quotes. A text that holds a control, which a line break is, and a
// separator the phonebook's bytes do not show as such (not ASCII) leave
// that to the writer.
template <std::size_t N, typename Columns, typename ValueOf>
void AppendPageRow(const std::array<std::string_view, N>& record, const Columns& columns,
                   ValueOf valueOf, CardScratch& scratch, CsvWriter& csv) {
  const CodePage& page = CodePage::Oem(scratch.page);
  const char separator = csv.Separator();
  // The marks are looked for before the blanks around a text are cut, so a
  // blank separator could be marked in a blank that is no longer there.
  const bool asciiSeparator = static_cast<unsigned char>(separator) < 0x80 && separator != ' ';
  for (const auto& column : columns) {
    const std::string_view bytes = record[valueOf(column)];
    std::string& out = csv.BeginField();
    bool quoted = false;
    if (bytes.empty() || bytes[0] == '\0') {
      csv.EndPlainField();
    } else if (asciiSeparator && AppendOemFieldAsUtf8(page, bytes, out, {separator, '"'}, quoted)) {
      if (quoted) {
        csv.EndQuotedField();
      } else {
        csv.EndPlainField();
      }
    } else {
      AppendPageText(page, bytes, kCsvLineBreak, scratch, out);
      csv.EndField();
    }
  }
  csv.EndRow();
}

// The same for texts that are UTF-8 already: seen where they are, not copied.
void ConvertAll(const Utf8Record5& record, std::string_view /*lineBreak*/, CardScratch& scratch) {
  for (std::size_t i = 0; i < record.text.size(); ++i) {
    scratch.value[i] = record.trimmed ? record.text[i].view() : TrimBlanks(record.text[i].view());
  }
}

// "Prénom Nom", one blank between, either may be empty.
std::string_view PersonName(std::string_view given, std::string_view family, std::string& out) {
  out = given;
  if (!given.empty() && !family.empty()) out += ' ';
  out += family;
  return out;
}

std::string_view Street(std::string_view line1, std::string_view line2, std::string& out) {
  out = line1;
  if (!line1.empty() && !line2.empty()) out += '\n';
  out += line2;
  return out;
}

// The fields both versions share, written alike.
struct CommonCard {
  std::string_view company1;
  std::string_view company2;
  std::string_view street;
  std::string_view city;
  std::string_view postcode;
  std::string_view country;
  std::string_view phone1;
  std::string_view phone2;
  std::string_view fax;
  std::string_view modem;
};

void WriteOrganisationAndAddress(VcardWriter& card, const CommonCard& c) {
  if (!c.company2.empty()) {
    card.Property("ORG", {c.company1, c.company2});
  } else if (!c.company1.empty()) {
    card.Property("ORG", c.company1);
  }
  if (!c.street.empty() || !c.city.empty() || !c.postcode.empty() || !c.country.empty()) {
    card.Property("ADR;TYPE=work", {"", "", c.street, c.city, "", c.postcode, c.country});
  }
}

void WritePhones(VcardWriter& card, VcardVersion version, const CommonCard& c) {
  if (!c.phone1.empty()) card.Property("TEL;TYPE=work,voice", c.phone1);
  if (!c.phone2.empty()) card.Property("TEL;TYPE=voice", c.phone2);
  if (!c.fax.empty()) card.Property("TEL;TYPE=fax", c.fax);
  if (!c.modem.empty()) {
    // 3.0 has a type for it; 4.0 dropped it.
    if (version == VcardVersion::k30) {
      card.Property("TEL;TYPE=modem", c.modem);
    } else {
      card.Property(kModemProperty, c.modem);
    }
  }
}

void WriteReference(VcardWriter& card, int number, std::string_view value) {
  if (value.empty()) return;
  char name[24];
  const std::size_t length = kReferencePropertyPrefix.size();
  kReferencePropertyPrefix.copy(name, length);
  name[length] = static_cast<char>('0' + number);
  card.Property(std::string_view(name, length + 1), value);
}

// The column of each item of the assignment list among the version 5 values.
constexpr std::array<std::size_t, kPhonebook5ValueCount> ValueOfItem() {
  std::array<std::size_t, kPhonebook5ValueCount> valueOf{};
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    valueOf[static_cast<std::size_t>(kFillRecordItem[v])] = v;
  }
  return valueOf;
}
constexpr std::array<std::size_t, kPhonebook5ValueCount> kValueOfItem = ValueOfItem();

// The version 3 fields in the order of the dBase file of that version.
struct Version3Column {
  const char* name;
  std::size_t value;
};
constexpr std::array<Version3Column, kPhonebook3ValueCount> kVersion3Columns = {{
    {"NOM1", kV3Nom1},
    {"NOM2", kV3Nom2},
    {"ADRESSE1", kV3Adresse1},
    {"ADRESSE2", kV3Adresse2},
    {"POSTAL", kV3Postal},
    {"VILLE", kV3Ville},
    {"PAYS", kV3Pays},
    {"TELEPHONE1", kV3Telephone1},
    {"TELEPHONE2", kV3Telephone2},
    {"TELECOPIE", kV3Telecopie},
    {"MODEM", kV3Modem},
    {"REFERENCE", kV3Reference},
    {"CORRESPOND", kV3Correspond},
}};

// Spreads every bit of the hash over the whole word (SplitMix64's finish), so
// that records next to each other get UIDs that differ throughout.
std::uint64_t Mixed(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

CardUid::CardUid(std::string_view sourcePath)
    : high_(Fnv(0xCBF29CE484222325ull, sourcePath)), low_(Fnv(0x84222325CBF29CE4ull, sourcePath)) {}

void CardUid::Format(std::int32_t record, std::string& out) const {
  char number[12];
  std::size_t length = 0;
  number[length++] = '#';
  char digits[11];
  std::size_t count = 0;
  auto value = static_cast<std::uint32_t>(record);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) number[length++] = digits[--count];
  const std::string_view suffix(number, length);
  std::uint64_t high = Mixed(Fnv(high_, suffix));
  std::uint64_t low = Mixed(Fnv(low_, suffix));
  // Version 8 (custom) and the RFC 9562 variant.
  high = (high & ~0xF000ull) | 0x8000ull;
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
  // Made on the stack, a byte's two digits at a time, and handed over in
  // one piece: one is made for every card.
  static constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
      pairs[2 * b] = kHex[b >> 4];
      pairs[2 * b + 1] = kHex[b & 0xF];
    }
    return pairs;
  }();
  static constexpr std::string_view kPrefix = "urn:uuid:";
  char text[kPrefix.size() + 36];
  kPrefix.copy(text, kPrefix.size());
  char* to = text + kPrefix.size();
  // Bytes `from` down to `until` (exclusive) of `word`, counted from its low end.
  const auto hex = [&](std::uint64_t word, int from, int until) {
    for (int b = from; b > until; --b) {
      std::memcpy(to, &kHexPairs[2 * ((word >> (8 * (b - 1))) & 0xFF)], 2);
      to += 2;
    }
  };
  hex(high, 8, 4);
  *to++ = '-';
  hex(high, 4, 2);
  *to++ = '-';
  hex(high, 2, 0);
  *to++ = '-';
  hex(low, 8, 6);
  *to++ = '-';
  hex(low, 6, 0);
  out.assign(text, sizeof text);
}

namespace {

// A version 5 card from the texts `t` (scratch.value), the scratch's own
// texts free for those the card puts together.
void AppendCard5(const CardTexts& t, std::string_view uid, VcardVersion version,
                 CardScratch& scratch, std::string& out) {
  VcardWriter card(out, version, scratch.line);
  card.BeginCard();
  card.Property("UID", uid);
  const std::string_view family = t[kV5Nom];
  const std::string_view given = t[kV5Prenom];
  const std::string_view prefix = t[kV5Qualite];
  if (version == VcardVersion::k30 || !family.empty() || !given.empty() || !prefix.empty()) {
    card.Property("N", {family, given, "", prefix, ""});
  }
  std::string_view formatted = PersonName(given, family, scratch.text[kFormattedName]);
  if (formatted.empty()) formatted = !t[kV5Societe1].empty() ? t[kV5Societe1] : t[kV5Societe2];
  card.Property("FN", formatted);
  const CommonCard common{t[kV5Societe1],
                          t[kV5Societe2],
                          Street(t[kV5Adresse1], t[kV5Adresse2], scratch.text[kStreet]),
                          t[kV5Ville],
                          t[kV5Postal],
                          t[kV5Pays],
                          t[kV5Telephone1],
                          t[kV5Telephone2],
                          t[kV5Telecopie],
                          t[kV5Modem]};
  WriteOrganisationAndAddress(card, common);
  WritePhones(card, version, common);
  if (!t[kV5Minitel].empty()) card.Property(kMinitelProperty, t[kV5Minitel]);
  for (int r = 0; r < 6; ++r) WriteReference(card, r + 1, t[kV5Reference1 + r]);
  if (!t[kV5Notes].empty()) card.Property("NOTE", t[kV5Notes]);
  card.EndCard();
}

}  // namespace

void AppendCard(const Phonebook5Values& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out) {
  ConvertAll(record, kCardLineBreak, scratch);
  AppendCard5(scratch.value, uid, version, scratch, out);
}

void AppendCard(const Utf8Record5& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out) {
  ConvertAll(record, kCardLineBreak, scratch);
  AppendCard5(scratch.value, uid, version, scratch, out);
}

namespace {

// A version 3 card from the texts in scratch.value.
void AppendCard3(std::string_view uid, VcardVersion version, CardScratch& scratch,
                 std::string& out) {
  const auto& t = scratch.value;
  VcardWriter card(out, version, scratch.line);
  card.BeginCard();
  card.Property("UID", uid);
  // The correspondent is one free text: it is the person, whole, as the
  // family name, which is where importers look first.
  const std::string_view person = t[kV3Correspond];
  if (version == VcardVersion::k30 || !person.empty()) card.Property("N", {person, "", "", "", ""});
  card.Property("FN", !person.empty() ? person : !t[kV3Nom1].empty() ? t[kV3Nom1] : t[kV3Nom2]);
  const CommonCard common{t[kV3Nom1],
                          t[kV3Nom2],
                          Street(t[kV3Adresse1], t[kV3Adresse2], scratch.text[kStreet]),
                          t[kV3Ville],
                          t[kV3Postal],
                          t[kV3Pays],
                          t[kV3Telephone1],
                          t[kV3Telephone2],
                          t[kV3Telecopie],
                          t[kV3Modem]};
  WriteOrganisationAndAddress(card, common);
  WritePhones(card, version, common);
  WriteReference(card, 1, t[kV3Reference]);
  card.EndCard();
}

}  // namespace

void AppendCard(const Phonebook3Values& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out) {
  ConvertAll(record, kCardLineBreak, scratch);
  AppendCard3(uid, version, scratch, out);
}

void AppendCard(const Phonebook5Bytes& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out) {
  ConvertAll(record, kCardLineBreak, scratch);
  AppendCard5(scratch.value, uid, version, scratch, out);
}

void AppendCard(const Phonebook3Bytes& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out) {
  ConvertAll(record, kCardLineBreak, scratch);
  AppendCard3(uid, version, scratch, out);
}

void AppendCsvHeader5(CsvWriter& csv) {
  for (const AnsiView caption : FieldMap::Captions()) csv.Field(AnsiToUtf8(caption));
  csv.EndRow();
}

void AppendCsvHeader3(CsvWriter& csv) {
  for (const Version3Column& column : kVersion3Columns) csv.Field(column.name);
  csv.EndRow();
}

void AppendCsvRow(const Phonebook5Values& record, CardScratch& scratch, CsvWriter& csv) {
  ConvertAll(record, kCsvLineBreak, scratch);
  for (const std::size_t value : kValueOfItem) csv.Field(scratch.value[value]);
  csv.EndRow();
}

void AppendCsvRow(const Utf8Record5& record, CardScratch& scratch, CsvWriter& csv) {
  ConvertAll(record, kCsvLineBreak, scratch);
  for (const std::size_t value : kValueOfItem) csv.Field(scratch.value[value]);
  csv.EndRow();
}

void AppendCsvRow(const Phonebook3Values& record, CardScratch& scratch, CsvWriter& csv) {
  ConvertAll(record, kCsvLineBreak, scratch);
  for (const Version3Column& column : kVersion3Columns) csv.Field(scratch.value[column.value]);
  csv.EndRow();
}

void AppendCsvRow(const Phonebook5Bytes& record, CardScratch& scratch, CsvWriter& csv) {
  AppendPageRow(
      record, kValueOfItem, [](std::size_t value) { return value; }, scratch, csv);
}

void AppendCsvRow(const Phonebook3Bytes& record, CardScratch& scratch, CsvWriter& csv) {
  AppendPageRow(
      record, kVersion3Columns, [](const Version3Column& column) { return column.value; }, scratch,
      csv);
}

namespace {

// The texts stay UTF-8, line breaks and all, until the landing makes them
// record texts: a phonebook field holds one line, and a break becomes a blank.
void Assign(std::string& field, std::string_view utf8) { field.assign(utf8); }

std::string_view Component(const VcardProperty& property, std::size_t i) {
  return i < property.values.size() ? std::string_view(property.values[i]) : std::string_view{};
}

// The components from `first` on that are not empty, joined by `glue`, into
// `out` (its storage kept from record to record).
void JoinFrom(const VcardProperty& property, std::size_t first, std::string_view glue,
              std::string& out) {
  out.clear();
  for (std::size_t i = first; i < property.values.size(); ++i) {
    if (property.values[i].empty()) continue;
    if (!out.empty()) out += glue;
    out += property.values[i];
  }
}

std::string_view PhoneNumber(const VcardProperty& property) {
  std::string_view number = Component(property, 0);
  if (number.substr(0, 4) == "tel:") number.remove_prefix(4);
  return number;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// khard writes a modem as TYPE=X-modem, Apple's writers as a label of the
// TEL's group (item1.X-ABLabel:modem); RFC 2426's own type is "modem".
bool IsModem(const VcardCard& card, const VcardProperty& tel) {
  if (tel.HasType("modem") || tel.HasType("x-modem")) return true;
  if (tel.group.empty()) return false;
  for (const VcardProperty& property : card.properties) {
    if (property.name == "X-ABLABEL" && SameIgnoringCase(property.group, tel.group) &&
        SameIgnoringCase(property.Joined(), "modem")) {
      return true;
    }
  }
  return false;
}

void PutIfEmpty(std::string& field, std::string_view utf8) {
  if (field.empty() && !utf8.empty()) field.assign(utf8);
}

// The property's text, its components joined back with ';', where the
// field is still empty.
void PutJoinedIfEmpty(std::string& field, const VcardProperty& property) {
  if (!field.empty()) return;
  for (std::size_t i = 0; i < property.values.size(); ++i) {
    if (i > 0) field += ';';
    field += property.values[i];
  }
}

}  // namespace

std::vector<std::string> MappedCardProperties() {
  std::vector<std::string> names = {"N",
                                    "ORG",
                                    "FN",
                                    "ADR",
                                    "TEL",
                                    "X-ABLABEL",
                                    "NOTE",
                                    std::string(kModemProperty),
                                    std::string(kMinitelProperty)};
  for (char number = '1'; number <= '6'; ++number) {
    names.push_back(std::string(kReferencePropertyPrefix) + number);
  }
  return names;
}

void RecordFromCard(const VcardCard& card, Utf8Record5& utf8Record) {
  // Filled as bytes, every text of a card being UTF-8 already, in the
  // record's own buffers, taken for the while and handed back at the end.
  std::array<std::string, kPhonebook5ValueCount> record;
  for (std::size_t v = 0; v < record.size(); ++v) {
    record[v].swap(utf8Record.text[v].bytes());
    record[v].clear();
  }
  if (const VcardProperty* n = card.Find("N")) {
    Assign(record[kV5Nom], Component(*n, 0));
    std::string& given = record[kV5Prenom];
    Assign(given, Component(*n, 1));
    const std::string_view additional = Component(*n, 2);
    if (!additional.empty()) {
      if (!given.empty()) given += ' ';
      given += additional;
    }
    Assign(record[kV5Qualite], Component(*n, 3));
  }
  const VcardProperty* org = card.Find("ORG");
  if (org != nullptr) {
    Assign(record[kV5Societe1], Component(*org, 0));
    JoinFrom(*org, 1, ", ", record[kV5Societe2]);
  }
  if (record[kV5Nom].empty() && record[kV5Prenom].empty()) {
    // A card without N names its person in FN only; the FN a writer made
    // of the company is no person.
    if (const VcardProperty* fn = card.Find("FN")) {
      const std::string formatted = fn->Joined();
      bool isCompany = false;
      if (org != nullptr) {
        for (const std::string& unit : org->values) isCompany = isCompany || unit == formatted;
      }
      if (!isCompany) record[kV5Nom] = std::string(formatted);
    }
  }

  const VcardProperty* address = nullptr;
  for (const VcardProperty& property : card.properties) {
    if (property.name != "ADR") continue;
    if (address == nullptr || (property.HasType("work") && !address->HasType("work"))) {
      address = &property;
    }
  }
  if (address != nullptr) {
    const std::string_view street = Component(*address, 2);
    const std::size_t br = street.find('\n');
    Assign(record[kV5Adresse1], street.substr(0, br));
    if (br != std::string_view::npos) {
      std::string& rest = record[kV5Adresse2];
      rest.assign(street.substr(br + 1));
      for (char& c : rest) {
        if (c == '\n') c = ' ';
      }
    }
    PutIfEmpty(record[kV5Adresse1], Component(*address, 0));
    PutIfEmpty(record[kV5Adresse2], Component(*address, 1));
    Assign(record[kV5Ville], Component(*address, 3));
    PutIfEmpty(record[kV5Ville], Component(*address, 4));
    Assign(record[kV5Postal], Component(*address, 5));
    Assign(record[kV5Pays], Component(*address, 6));
  }

  // Telephones: work numbers to the first, others to the second, faxes and
  // modems to their own; what finds its place taken goes to a free one.
  std::vector<std::string_view> leftOver;
  for (const VcardProperty& property : card.properties) {
    if (property.name != "TEL") continue;
    const std::string_view number = PhoneNumber(property);
    if (number.empty()) continue;
    std::string* slot = nullptr;
    if (property.HasType("fax")) {
      slot = &record[kV5Telecopie];
    } else if (IsModem(card, property)) {
      slot = &record[kV5Modem];
    } else if (property.HasType("work")) {
      slot = &record[kV5Telephone1];
    } else {
      slot = &record[kV5Telephone2];
    }
    if (slot->empty()) {
      Assign(*slot, number);
    } else {
      leftOver.push_back(number);
    }
  }
  for (const std::string_view number : leftOver) {
    if (record[kV5Telephone1].empty()) {
      record[kV5Telephone1].assign(number);
    } else if (record[kV5Telephone2].empty()) {
      record[kV5Telephone2].assign(number);
    }
  }

  for (const VcardProperty& property : card.properties) {
    const std::string_view name = property.name;
    if (name == kModemProperty) {
      PutJoinedIfEmpty(record[kV5Modem], property);
    } else if (name == kMinitelProperty) {
      PutJoinedIfEmpty(record[kV5Minitel], property);
    } else if (name.size() == kReferencePropertyPrefix.size() + 1 &&
               name.substr(0, kReferencePropertyPrefix.size()) == kReferencePropertyPrefix &&
               name.back() >= '1' && name.back() <= '6') {
      PutJoinedIfEmpty(record[kV5Reference1 + static_cast<std::size_t>(name.back() - '1')],
                       property);
    } else if (name == "NOTE") {
      PutJoinedIfEmpty(record[kV5Notes], property);
    }
  }
  for (std::size_t v = 0; v < record.size(); ++v) record[v].swap(utf8Record.text[v].bytes());
}

void RecordFromRow(const std::vector<std::string_view>& row,
                   const std::array<std::uint8_t, kPhonebook5ValueCount>& fieldOf,
                   Utf8Views5& record) {
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    const std::size_t field = fieldOf[v];
    record[v] = field == 0 || field > row.size() ? std::string_view{} : row[field - 1];
  }
}

ContactTextLanding::ContactTextLanding(OemCodePage page) : decoder_(TextPage::Utf8(), page) {}

void ContactTextLanding::LandText(std::string_view text, AnsiString& value,
                                  std::vector<char32_t>& spelled) {
  decoder_.DecodeTextWithoutControls(text, value, &spelled);
}

void ContactTextLanding::Land(const Utf8Record5& record, Phonebook5Values& values,
                              std::vector<char32_t>& spelled) {
  for (std::size_t v = 0; v < values.size(); ++v) {
    LandText(record.text[v].view(), values[v], spelled);
  }
}

void ContactTextLanding::Land(const Utf8Views5& record, Phonebook5Values& values,
                              std::vector<char32_t>& spelled) {
  for (std::size_t v = 0; v < values.size(); ++v) {
    // A table's row leaves most of the 22 values empty: no call for them.
    if (record[v].empty()) {
      values[v].clear();
    } else {
      LandText(record[v], values[v], spelled);
    }
  }
}

void ContactTextLanding::LandText(const Utf8String& text, AnsiString& value,
                                  std::vector<char32_t>& spelled) {
  LandText(text.view(), value, spelled);
}

}  // namespace morvil
