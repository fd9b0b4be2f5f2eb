// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/winphone_sink.h"

#include <array>

#include "transfers/drivers/messages.h"
#include "transfers/drivers/phonebook_dbf_fields.h"

namespace morvil {

namespace {

// WinPhone Suite's field numbers.
enum WinPhoneField : int {
  kAlias = 1,
  kQualite,
  kPrenom,
  kNom,
  kSociete,
  kAdresse,
  kCodePostal,
  kVille,
  kPays,
  kCorresp1,
  kCorresp2,
  kCorresp3,
  kTypePref,
  kTelephone1,
  kTelephone2,
  kTelecopie,
  kModem,
  kMinitel,
  kServeur,
  kEmail,
  kNotes,
  kNumStutel,
  kLogStutel,
  kPassStutel,
  kDirStutel,
  kNumPoste,
  kAlphapage,
  kTatoo,
  kTamtam,
  kKobby,
  kEmulation,
  kMobil1,
  kMobil2,
};

// The same set for both versions; the values are placed by the record
// functions below, so `value` is unused here. Every field is at least as
// wide as the phonebook text it receives (the alias's base is cut by rule,
// to make it), so nothing is cut: the report can only count records without
// name or company.
constexpr std::array<DbfFieldDef, 33> kWinPhoneFields = {{
    {"ALIAS", 'C', 24, 0},      {"QUALITE", 'C', 32, 0},    {"PRENOM", 'C', 32, 0},
    {"NOM", 'C', 32, 0},        {"SOCIETE", 'C', 64, 0},    {"ADRESSE", 'C', 64, 0},
    {"CODEPOSTAL", 'C', 24, 0}, {"VILLE", 'C', 32, 0},      {"PAYS", 'C', 32, 0},
    {"CORRESP1", 'C', 24, 0},   {"CORRESP2", 'C', 24, 0},   {"CORRESP3", 'C', 24, 0},
    {"TYPEPREF", 'N', 2, 0},    {"TELEPHONE1", 'C', 24, 0}, {"TELEPHONE2", 'C', 24, 0},
    {"TELECOPIE", 'C', 24, 0},  {"MODEM", 'C', 24, 0},      {"MINITEL", 'C', 24, 0},
    {"SERVEUR", 'C', 24, 0},    {"E-MAIL", 'C', 64, 0},     {"NOTES", 'C', 254, 0},
    {"NUMSTUTEL", 'C', 24, 0},  {"LOGSTUTEL", 'C', 32, 0},  {"PASSTUTEL", 'C', 32, 0},
    {"DIRSTUTEL", 'C', 72, 0},  {"NUMPOSTE", 'C', 24, 0},   {"ALPHAPAGE", 'C', 24, 0},
    {"TATOO", 'C', 24, 0},      {"TAMTAM", 'C', 24, 0},     {"KOBBY", 'C', 24, 0},
    {"EMULATION", 'N', 4, 0},   {"MOBIL1", 'C', 24, 0},     {"MOBIL2", 'C', 24, 0},
}};

constexpr std::size_t kAliasBaseLength = 15;

// A value of either form, as the record rules see it: a phonebook's bytes end
// at their first byte 0, as its reader ends them.
AnsiView TextOf(const AnsiString& text) { return text; }
AnsiView TextOf(std::string_view bytes) { return UpToNul(bytes); }

}  // namespace

WinPhoneSink::WinPhoneSink(const OutputNames& names, OemCodePage page,
                           fileio::FileSystem& fileSystem, bool secondLine)
    : dbf_(page, fileSystem), secondLine_(secondLine) {
  dbf_.Init(names);
}

void WinPhoneSink::Begin(const RecordSource& source) {
  for (const DbfFieldDef& field : kWinPhoneFields) {
    dbf_.AddField(field.name, field.type, field.length);
  }
  aliases_.emplace(static_cast<std::size_t>(source.Count()));
}

void WinPhoneSink::Prepare(const TransferRecord& record, RecordContext& context) {
  // A phonebook's own bytes go as they are into this file of the same page.
  // Every rule here is about blanks, a-z and digits, bytes that both pages
  // share.
  pageBytes_ = record.text == RecordText::kPageBytes;
  if (record.layout == RecordLayout::kFields3) {
    if (pageBytes_) {
      Prepare3(record.number, record.bytes3, context);
    } else {
      Prepare3(record.number, record.fields3, context);
    }
  } else if (pageBytes_) {
    Prepare5(record.number, record.bytes5, context);
  } else {
    Prepare5(record.number, record.fields5, context);
  }
}

void WinPhoneSink::Put(int field, AnsiView text) {
  if (pageBytes_) {
    dbf_.PutFieldBytes(field, text);
  } else {
    dbf_.PutField(field, text);
  }
}

template <typename Texts>
void WinPhoneSink::Prepare5(std::int32_t recordNumber, const Texts& v, RecordContext& context) {
  PutAlias(recordNumber, TextOf(v[kV5Nom]), TextOf(v[kV5Societe1]), context);
  // The phonebook's own QUALITE is not carried over: WinPhone's takes SOCIETE2.
  Put(kQualite, TextOf(v[kV5Societe2]));
  Put(kPrenom, TextOf(v[kV5Prenom]));
  Put(kNom, TextOf(v[kV5Nom]));
  Put(kSociete, TextOf(v[kV5Societe1]));
  PutAddress(TextOf(v[kV5Adresse1]), TextOf(v[kV5Adresse2]));
  Put(kCodePostal, TextOf(v[kV5Postal]));
  Put(kVille, TextOf(v[kV5Ville]));
  Put(kPays, TextOf(v[kV5Pays]));
  Put(kCorresp1, TextOf(v[kV5Reference1]));
  Put(kCorresp2, TextOf(v[kV5Reference2]));
  Put(kCorresp3, TextOf(v[kV5Reference3]));
  PutPreference(TextOf(v[kV5Telecopie]));
  Put(kTelephone1, TextOf(v[kV5Telephone1]));
  Put(kTelephone2, TextOf(v[kV5Telephone2]));
  Put(kTelecopie, TextOf(v[kV5Telecopie]));
  Put(kModem, TextOf(v[kV5Modem]));
  Put(kMinitel, TextOf(v[kV5Minitel]));
  Put(kNotes, TextOf(v[kV5Notes]));
  Put(kTatoo, TextOf(v[kV5Reference4]));
  Put(kTamtam, TextOf(v[kV5Reference5]));
  Put(kKobby, TextOf(v[kV5Reference6]));
}

// A version 3 record has a contact (CORRESPOND) and a company (NOM1); they
// and the other texts fill the fields of the same meaning.
template <typename Texts>
void WinPhoneSink::Prepare3(std::int32_t recordNumber, const Texts& v, RecordContext& context) {
  PutAlias(recordNumber, TextOf(v[kV3Correspond]), TextOf(v[kV3Nom1]), context);
  Put(kQualite, TextOf(v[kV3Nom2]));
  Put(kNom, TextOf(v[kV3Correspond]));
  Put(kSociete, TextOf(v[kV3Nom1]));
  PutAddress(TextOf(v[kV3Adresse1]), TextOf(v[kV3Adresse2]));
  Put(kCodePostal, TextOf(v[kV3Postal]));
  Put(kVille, TextOf(v[kV3Ville]));
  Put(kPays, TextOf(v[kV3Pays]));
  Put(kCorresp1, TextOf(v[kV3Reference]));
  PutPreference(TextOf(v[kV3Telecopie]));
  Put(kTelephone1, TextOf(v[kV3Telephone1]));
  Put(kTelephone2, TextOf(v[kV3Telephone2]));
  Put(kTelecopie, TextOf(v[kV3Telecopie]));
  Put(kModem, TextOf(v[kV3Modem]));
}

void WinPhoneSink::PutAlias(std::int32_t recordNumber, AnsiView name, AnsiView company,
                            RecordContext& context) {
  // Emptiness is length 0: a name of blanks is a name.
  AnsiView taken = !name.empty() ? name : company;
  if (taken.empty()) {
    context.user.WarnRecord(recordNumber, Tr(kRecordWarningCaption), Tr(kRecordWithoutNameMessage));
    context.report.WithoutName(recordNumber);
    taken = "ALIAS";
  }
  base_.assign(taken.substr(0, kAliasBaseLength));
  // a-z only: an accented letter keeps its case.
  for (char& c : base_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!aliases_) aliases_.emplace(0);
  aliases_->Take(base_, alias_);
  Put(kAlias, alias_);
}

void WinPhoneSink::PutAddress(AnsiView line1, AnsiView line2) {
  const AnsiView second = TrimBlanks(line2);
  address_.assign(TrimBlanks(line1));
  if (secondLine_ || !second.empty()) {
    address_.append("\r\n");
    address_.append(second);
  }
  Put(kAdresse, address_);
}

void WinPhoneSink::PutPreference(AnsiView fax) { Put(kTypePref, fax.empty() ? "3" : "0"); }

}  // namespace morvil
