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
  if (record.layout == RecordLayout::kFields3) {
    Prepare3(record, context);
  } else {
    Prepare5(record, context);
  }
}

void WinPhoneSink::Prepare5(const TransferRecord& record, RecordContext& context) {
  const Phonebook5Values& v = record.fields5;
  PutAlias(record.number, v[kV5Nom], v[kV5Societe1], context);
  // The phonebook's own QUALITE is not carried over: WinPhone's takes SOCIETE2.
  dbf_.PutField(kQualite, v[kV5Societe2]);
  dbf_.PutField(kPrenom, v[kV5Prenom]);
  dbf_.PutField(kNom, v[kV5Nom]);
  dbf_.PutField(kSociete, v[kV5Societe1]);
  PutAddress(v[kV5Adresse1], v[kV5Adresse2]);
  dbf_.PutField(kCodePostal, v[kV5Postal]);
  dbf_.PutField(kVille, v[kV5Ville]);
  dbf_.PutField(kPays, v[kV5Pays]);
  dbf_.PutField(kCorresp1, v[kV5Reference1]);
  dbf_.PutField(kCorresp2, v[kV5Reference2]);
  dbf_.PutField(kCorresp3, v[kV5Reference3]);
  PutPreference(v[kV5Telecopie]);
  dbf_.PutField(kTelephone1, v[kV5Telephone1]);
  dbf_.PutField(kTelephone2, v[kV5Telephone2]);
  dbf_.PutField(kTelecopie, v[kV5Telecopie]);
  dbf_.PutField(kModem, v[kV5Modem]);
  dbf_.PutField(kMinitel, v[kV5Minitel]);
  dbf_.PutField(kNotes, v[kV5Notes]);
  dbf_.PutField(kTatoo, v[kV5Reference4]);
  dbf_.PutField(kTamtam, v[kV5Reference5]);
  dbf_.PutField(kKobby, v[kV5Reference6]);
}

// A version 3 record has a contact (CORRESPOND) and a company (NOM1); they
// and the other texts fill the fields of the same meaning.
void WinPhoneSink::Prepare3(const TransferRecord& record, RecordContext& context) {
  const Phonebook3Values& v = record.fields3;
  PutAlias(record.number, v[kV3Correspond], v[kV3Nom1], context);
  dbf_.PutField(kQualite, v[kV3Nom2]);
  dbf_.PutField(kNom, v[kV3Correspond]);
  dbf_.PutField(kSociete, v[kV3Nom1]);
  PutAddress(v[kV3Adresse1], v[kV3Adresse2]);
  dbf_.PutField(kCodePostal, v[kV3Postal]);
  dbf_.PutField(kVille, v[kV3Ville]);
  dbf_.PutField(kPays, v[kV3Pays]);
  dbf_.PutField(kCorresp1, v[kV3Reference]);
  PutPreference(v[kV3Telecopie]);
  dbf_.PutField(kTelephone1, v[kV3Telephone1]);
  dbf_.PutField(kTelephone2, v[kV3Telephone2]);
  dbf_.PutField(kTelecopie, v[kV3Telecopie]);
  dbf_.PutField(kModem, v[kV3Modem]);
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
  dbf_.PutField(kAlias, alias_);
}

void WinPhoneSink::PutAddress(AnsiView line1, AnsiView line2) {
  const AnsiView second = TrimBlanks(line2);
  address_.assign(TrimBlanks(line1));
  if (secondLine_ || !second.empty()) {
    address_.append("\r\n");
    address_.append(second);
  }
  dbf_.PutField(kAdresse, address_);
}

void WinPhoneSink::PutPreference(AnsiView fax) {
  dbf_.PutField(kTypePref, fax.empty() ? "3" : "0");
}

}  // namespace morvil
