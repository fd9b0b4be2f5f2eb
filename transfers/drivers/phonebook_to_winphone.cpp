// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <array>
#include <optional>

#include "transfers/drivers/alias_list.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/phonebook_source.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/transfers.h"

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
// functions below, so `value` is unused here.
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

// Fills the WinPhone record from either version's values, with the state one
// transfer keeps (the aliases so far) and buffers reused from record to record.
class WinPhoneRecords {
 public:
  WinPhoneRecords(TransferUser& user, ReportBuilder& report, bool secondLine)
      : user_(user), report_(report), secondLine_(secondLine) {}

  // Called once the output exists, before the first record.
  void Reserve(std::size_t count) { aliases_.emplace(count); }

  void operator()(DbfFile& dbf, std::int32_t n, const Phonebook5Values& v) {
    PutAlias(dbf, n, v[kV5Nom], v[kV5Societe1]);
    // The phonebook's own QUALITE is not carried over: WinPhone's takes SOCIETE2.
    dbf.PutField(kQualite, v[kV5Societe2]);
    dbf.PutField(kPrenom, v[kV5Prenom]);
    dbf.PutField(kNom, v[kV5Nom]);
    dbf.PutField(kSociete, v[kV5Societe1]);
    PutAddress(dbf, v[kV5Adresse1], v[kV5Adresse2]);
    dbf.PutField(kCodePostal, v[kV5Postal]);
    dbf.PutField(kVille, v[kV5Ville]);
    dbf.PutField(kPays, v[kV5Pays]);
    dbf.PutField(kCorresp1, v[kV5Reference1]);
    dbf.PutField(kCorresp2, v[kV5Reference2]);
    dbf.PutField(kCorresp3, v[kV5Reference3]);
    PutPreference(dbf, v[kV5Telecopie]);
    dbf.PutField(kTelephone1, v[kV5Telephone1]);
    dbf.PutField(kTelephone2, v[kV5Telephone2]);
    dbf.PutField(kTelecopie, v[kV5Telecopie]);
    dbf.PutField(kModem, v[kV5Modem]);
    dbf.PutField(kMinitel, v[kV5Minitel]);
    dbf.PutField(kNotes, v[kV5Notes]);
    dbf.PutField(kTatoo, v[kV5Reference4]);
    dbf.PutField(kTamtam, v[kV5Reference5]);
    dbf.PutField(kKobby, v[kV5Reference6]);
  }

  // A version 3 record has a contact (CORRESPOND) and a company (NOM1); they
  // and the other texts fill the fields of the same meaning.
  void operator()(DbfFile& dbf, std::int32_t n, const Phonebook3Values& v) {
    PutAlias(dbf, n, v[kV3Correspond], v[kV3Nom1]);
    dbf.PutField(kQualite, v[kV3Nom2]);
    dbf.PutField(kNom, v[kV3Correspond]);
    dbf.PutField(kSociete, v[kV3Nom1]);
    PutAddress(dbf, v[kV3Adresse1], v[kV3Adresse2]);
    dbf.PutField(kCodePostal, v[kV3Postal]);
    dbf.PutField(kVille, v[kV3Ville]);
    dbf.PutField(kPays, v[kV3Pays]);
    dbf.PutField(kCorresp1, v[kV3Reference]);
    PutPreference(dbf, v[kV3Telecopie]);
    dbf.PutField(kTelephone1, v[kV3Telephone1]);
    dbf.PutField(kTelephone2, v[kV3Telephone2]);
    dbf.PutField(kTelecopie, v[kV3Telecopie]);
    dbf.PutField(kModem, v[kV3Modem]);
  }

 private:
  void PutAlias(DbfFile& dbf, std::int32_t recordNumber, AnsiView name, AnsiView company) {
    // Emptiness is length 0: a name of blanks is a name.
    AnsiView taken = !name.empty() ? name : company;
    if (taken.empty()) {
      user_.WarnRecord(recordNumber, Tr(kRecordWarningCaption), Tr(kRecordWithoutNameMessage));
      report_.WithoutName(recordNumber);
      taken = "ALIAS";
    }
    base_.assign(taken.substr(0, kAliasBaseLength));
    // a-z only: an accented letter keeps its case.
    for (char& c : base_) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!aliases_) aliases_.emplace(0);
    aliases_->Take(base_, alias_);
    dbf.PutField(kAlias, alias_);
  }

  void PutAddress(DbfFile& dbf, AnsiView line1, AnsiView line2) {
    const AnsiView second = TrimBlanks(line2);
    address_.assign(TrimBlanks(line1));
    if (secondLine_ || !second.empty()) {
      address_.append("\r\n");
      address_.append(second);
    }
    dbf.PutField(kAdresse, address_);
  }

  static void PutPreference(DbfFile& dbf, AnsiView fax) {
    dbf.PutField(kTypePref, fax.empty() ? "3" : "0");
  }

  TransferUser& user_;
  ReportBuilder& report_;
  bool secondLine_;
  std::optional<AliasList> aliases_;
  AnsiString base_;
  AnsiString alias_;
  AnsiString address_;
};

}  // namespace

TransferResult RunPhonebookToWinPhone(const std::filesystem::path& source, bool secondLine,
                                      TransferUser& user, const TransferOptions& options) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return {};
  }
  const OutputNames outputs =
      CheckedOutputPlan(source, SourceKind::kPhonebook, SinkKind::kWinPhone, options).names;
  // Every WinPhone field is at least as wide as the phonebook text it
  // receives (the alias's base is cut by rule, to make it), so nothing is
  // cut here: the report can only count records without name or company.
  TransferReport report;
  ReportBuilder builder(report, options.changeLimit, options.page);
  WinPhoneRecords records(user, builder, secondLine);
  TransferResult result = RunFromPhonebook(source, outputs, user, options, kWinPhoneFields,
                                           kWinPhoneFields, records, records);
  builder.Finish();
  result.report = std::move(report);
  if (options.dryRun && result.outcome == TransferOutcome::kTransferred) return result;
  user.ShowMessage(MessageType::kInformation,
                   PhonebookToWinPhoneClosingMessage(result.records, source, outputs.main()));
  result.closingMessageShown = true;
  return result;
}

}  // namespace morvil
