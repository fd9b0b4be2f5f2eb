// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"

namespace morvil {
namespace {

using testing::A;
using testing::DbfImage;
using testing::Oem;
using testing::Padded;
using testing::ReadDbfImage;
using testing::ScriptedUser;
using testing::TempDir;

// Checks the transfer from a phonebook to a WinPhone dBase file, whose 33 fields are the same for
// both phonebook versions. The tests write a phonebook, run RunPhonebookToWinPhone and compare the
// raw stored values with texts that Stored cuts, encodes and pads, or with the NUL bytes of Zeros
// where a field has no source. Besides plain copies they cover what the transfer derives: a unique
// alias, an address joined from two lines and a preference code that depends on the fax. Warnings,
// questions and closing messages are read from the scripted user.
const std::vector<testing::DbfFieldDef> kWinPhoneSet = {
    {"ALIAS", 'C', 24},      {"QUALITE", 'C', 32},    {"PRENOM", 'C', 32},
    {"NOM", 'C', 32},        {"SOCIETE", 'C', 64},    {"ADRESSE", 'C', 64},
    {"CODEPOSTAL", 'C', 24}, {"VILLE", 'C', 32},      {"PAYS", 'C', 32},
    {"CORRESP1", 'C', 24},   {"CORRESP2", 'C', 24},   {"CORRESP3", 'C', 24},
    {"TYPEPREF", 'N', 2},    {"TELEPHONE1", 'C', 24}, {"TELEPHONE2", 'C', 24},
    {"TELECOPIE", 'C', 24},  {"MODEM", 'C', 24},      {"MINITEL", 'C', 24},
    {"SERVEUR", 'C', 24},    {"E-MAIL", 'C', 64},     {"NOTES", 'C', 254},
    {"NUMSTUTEL", 'C', 24},  {"LOGSTUTEL", 'C', 32},  {"PASSTUTEL", 'C', 32},
    {"DIRSTUTEL", 'C', 72},  {"NUMPOSTE", 'C', 24},   {"ALPHAPAGE", 'C', 24},
    {"TATOO", 'C', 24},      {"TAMTAM", 'C', 24},     {"KOBBY", 'C', 24},
    {"EMULATION", 'N', 4},   {"MOBIL1", 'C', 24},     {"MOBIL2", 'C', 24},
};

// Fields that neither phonebook version fills. With the 19 copied values, ALIAS, ADRESSE and
// TYPEPREF, these eleven account for all 33 fields of a version 5 transfer.
const char* const kNeverGiven[] = {"SERVEUR",   "E-MAIL",    "NUMSTUTEL", "LOGSTUTEL",
                                   "PASSTUTEL", "DIRSTUTEL", "NUMPOSTE",  "ALPHAPAGE",
                                   "EMULATION", "MOBIL1",    "MOBIL2"};

// A field without a source holds NUL bytes over its whole width, not the blanks that pad a text.
// The width is taken from the file read.
std::string Zeros(const DbfImage& image, const std::string& name) {
  return std::string(static_cast<std::size_t>(
                         image.fields[static_cast<std::size_t>(image.FieldIndex(name))].length),
                     '\0');
}

// The value as the dBase file holds it: OEM, blank-padded to the field.
std::string Stored(const DbfImage& image, const std::string& name, const AnsiString& ansi) {
  const int length = image.fields[static_cast<std::size_t>(image.FieldIndex(name))].length;
  // Cut before padding, so a text longer than the field compares by its leading bytes. "é
  // ADRESSE1", CR LF and "é ADRESSE2" make 22 bytes, followed by 42 blanks in the 64 of ADRESSE.
  return Padded(Oem(ansi).substr(0, static_cast<std::size_t>(length)), length);
}

// A record with just the two values an alias can come from; the others stay empty.
Phonebook5Values Named(const std::string& nom, const std::string& societe = "") {
  Phonebook5Values values;
  values[kV5Nom] = A(nom);
  values[kV5Societe1] = A(societe);
  return values;
}

// Holds one source, its expected output and the user. Tests that loop over cases create their own
// directory and user instead, so that no earlier output leads to a question about replacing it.
class PhonebookToWinPhone : public ::testing::Test {
 protected:
  DbfImage Run(const std::vector<Phonebook5Values>& records, bool secondLine = false) {
    testing::WritePhonebook5(source_, records);
    const TransferResult result =
        RunPhonebookToWinPhone(source_, secondLine, user_, testing::SystemOptions());
    // EXPECT and not ASSERT, since a fatal googletest assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
    return ReadDbfImage(output_);
  }
  // The aliases in record order, without their padding. They stay in OEM, so accented expectations
  // must go through Oem as well.
  std::vector<std::string> Aliases(const DbfImage& image) {
    std::vector<std::string> aliases;
    for (std::size_t r = 0; r < image.records.size(); ++r) {
      const std::string& alias = image.Value(static_cast<int>(r), "ALIAS");
      // For an alias of blanks alone, find_last_not_of gives npos; adding 1 wraps to 0 and the
      // result is an empty string.
      aliases.push_back(alias.substr(0, alias.find_last_not_of(' ') + 1));
    }
    return aliases;
  }

  // Declared before the two paths, which are built from it.
  TempDir dir_;
  std::filesystem::path source_ = dir_ / "CLIENTS.DAN";
  std::filesystem::path output_ = dir_ / "CLIENTS.DBF";
  ScriptedUser user_;
};

// Follows each version 5 value to its WinPhone field, using texts that differ from one another so
// that a swap is noticed.
TEST_F(PhonebookToWinPhone, Version5ValuesInTheWinPhoneSet) {
  Phonebook5Values v;
  const char* const names[] = {"SOCIETE1", "SOCIETE2", "ADRESSE1", "ADRESSE2", "POSTAL", "VILLE",
                               "PAYS",     "QUALITE",  "PRENOM",   "NOM",      "REF1",   "REF2",
                               "REF3",     "REF4",     "REF5",     "REF6",     "TEL1",   "TEL2",
                               "MINITEL",  "FAX",      "MODEM",    "NOTES"};
  for (std::size_t i = 0; i < kPhonebook5ValueCount; ++i) v[i] = A("é ") + names[i];
  const DbfImage image = Run({v});

  ASSERT_EQ(image.fields.size(), kWinPhoneSet.size());
  for (std::size_t k = 0; k < kWinPhoneSet.size(); ++k) {
    EXPECT_EQ(image.fields[k].name, kWinPhoneSet[k].name);
    EXPECT_EQ(image.fields[k].type, kWinPhoneSet[k].type) << kWinPhoneSet[k].name;
    EXPECT_EQ(image.fields[k].length, kWinPhoneSet[k].length) << kWinPhoneSet[k].name;
  }
  // 32 bytes, 33 descriptors of 32 and an end mark make 1089.
  EXPECT_EQ(image.headerLength, 1089);
  // The widths add up to 1204, and the deletion flag makes 1205.
  EXPECT_EQ(image.recordLength, 1205);

  // Some pairs do not follow the names: QUALITE receives the second company line, and references 4
  // to 6 go to TATOO, TAMTAM and KOBBY. The phonebook's own kV5Qualite has no pair here, and the
  // two address lines are checked separately because they are joined. CODEPOSTAL takes the
  // postcode whole, all eight characters of "é POSTAL".
  const std::pair<const char*, std::size_t> from[] = {
      {"QUALITE", kV5Societe2},    {"PRENOM", kV5Prenom},         {"NOM", kV5Nom},
      {"SOCIETE", kV5Societe1},    {"CODEPOSTAL", kV5Postal},     {"VILLE", kV5Ville},
      {"PAYS", kV5Pays},           {"CORRESP1", kV5Reference1},   {"CORRESP2", kV5Reference2},
      {"CORRESP3", kV5Reference3}, {"TELEPHONE1", kV5Telephone1}, {"TELEPHONE2", kV5Telephone2},
      {"TELECOPIE", kV5Telecopie}, {"MODEM", kV5Modem},           {"MINITEL", kV5Minitel},
      {"NOTES", kV5Notes},         {"TATOO", kV5Reference4},      {"TAMTAM", kV5Reference5},
      {"KOBBY", kV5Reference6},
  };
  for (const auto& [field, value] : from) {
    EXPECT_EQ(image.Value(0, field), Stored(image, field, v[value])) << field;
  }
  // Capitals apply to a-z alone, so the é of the name stays small.
  EXPECT_EQ(image.Value(0, "ALIAS"), Stored(image, "ALIAS", A("é NOM")));
  EXPECT_EQ(image.Value(0, "ADRESSE"), Stored(image, "ADRESSE", A("é ADRESSE1\r\né ADRESSE2")));
  // TYPEPREF is numeric, yet its digit stands on the left with a blank after it. The code is 0
  // here because the record has a fax.
  EXPECT_EQ(image.Value(0, "TYPEPREF"), "0 ");
  for (const char* field : kNeverGiven) EXPECT_EQ(image.Value(0, field), Zeros(image, field));

  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].text, "1 fiches tranférées de l'annuaire " + source_.string() +
                                        " vers l'annuaire " + (dir_ / "CLIENTS").string() +
                                        ".DBF.");
  EXPECT_TRUE(user_.warnings.empty());
}

// An alias is the name, or the company when the name is empty, put in capitals and cut to 15
// characters. A repeated alias gets "#" and five digits, counted from 00000.
TEST_F(PhonebookToWinPhone, AliasesFromNameOrCompany) {
  struct Case {
    const char* name;
    std::vector<Phonebook5Values> records;
    std::vector<std::string> aliases;
    // Record numbers count from 1, in the order of the file.
    std::vector<std::int32_t> warnedRecords;
  };
  // The suffix comes on top of the 15 characters: "GARAGE DU CENTR#00000" has 21 and fits the 24
  // of ALIAS. Two blanks count as a name, so the company is not used and no warning is given. With
  // neither name nor company the alias is "ALIAS", which shares the numbering with a record really
  // named "Alias": the three records get ALIAS, #00000 and #00001, and the first and third are
  // warned about.
  const Case cases[] = {
      {"three alike",
       {Named("Martin"), Named("Martin"), Named("Martin")},
       {"MARTIN", "MARTIN#00000", "MARTIN#00001"},
       {}},
      {"case of a-z ignored", {Named("martin"), Named("MARTIN")}, {"MARTIN", "MARTIN#00000"}, {}},
      {"cut to 15", {Named("de La Rochefoucauld")}, {"DE LA ROCHEFOUC"}, {}},
      {"accented letters keep their case",
       {Named("éric Dupré"), Named("Éric Dupré")},
       {Oem(A("éRIC DUPRé")), Oem(A("ÉRIC DUPRé"))},
       {}},
      {"company when no name",
       {Named("", "Garage du Centre"), Named("", "garage du centre")},
       {"GARAGE DU CENTR", "GARAGE DU CENTR#00000"},
       {}},
      {"blanks are a name", {Named("  ", "Société")}, {""}, {}},
      {"neither name nor company",
       {Named(""), Named("Alias"), Named("")},
       {"ALIAS", "ALIAS#00000", "ALIAS#00001"},
       {1, 3}},
  };
  // The user has no answer scripted, so each case writes into an empty directory of its own.
  for (const Case& c : cases) {
    ScriptedUser user;
    TempDir dir;
    testing::WritePhonebook5(dir / "c.DAN", c.records);
    ASSERT_EQ(RunPhonebookToWinPhone(dir / "c.DAN", false, user, testing::SystemOptions()).records,
              static_cast<std::int32_t>(c.records.size()));
    EXPECT_EQ(Aliases(ReadDbfImage(dir / "c.DBF")), c.aliases) << c.name;
    std::vector<std::int32_t> warned;
    for (const auto& warning : user.warnings) {
      warned.push_back(warning.recordNumber);
      EXPECT_EQ(warning.caption, "Erreur");
      EXPECT_EQ(warning.text, "Fiche sans nom ni société");
    }
    // Compared as a list, so a missing, extra or misplaced warning fails the case.
    EXPECT_EQ(warned, c.warnedRecords) << c.name;
  }
}

// Checks the two derived fields together. Address lines lose their outer blanks and are joined by
// CR LF; the preference code is "3 " without a fax and "0 " with one.
TEST_F(PhonebookToWinPhone, AddressJoinAndPreferenceCode) {
  struct Case {
    const char* name;
    const char* line1;
    const char* line2;
    const char* fax;
    // The transfer's second-line option. When set, CR LF follows the first line even if the second
    // is empty.
    bool secondLine;
    const char* address;
    const char* preference;
  };
  // Blanks are treated differently in the two fields: a second line of three blanks counts as
  // empty and adds no CR LF, while a fax of one blank counts as present and gives "0 ". With both
  // lines empty and the option set, the address is the CR LF alone.
  const Case cases[] = {
      {"one line", " 12 rue de la Paix ", "", "", false, "12 rue de la Paix", "3 "},
      {"one line, second ticked", "12 rue de la Paix", "", "01", true, "12 rue de la Paix\r\n",
       "0 "},
      {"two lines", "12 rue de la Paix", "  BP 7  ", "", false, "12 rue de la Paix\r\nBP 7", "3 "},
      {"blank second line is empty", "12 rue", "   ", " ", false, "12 rue", "0 "},
      {"both empty, second ticked", "", "", "", true, "\r\n", "3 "},
  };
  for (const Case& c : cases) {
    // Named, so that the record has an alias source and raises no warning.
    Phonebook5Values v = Named("Nom");
    v[kV5Adresse1] = c.line1;
    v[kV5Adresse2] = c.line2;
    v[kV5Telecopie] = c.fax;
    TempDir dir;
    testing::WritePhonebook5(dir / "c.DAN", {v});
    ScriptedUser user;
    (void)RunPhonebookToWinPhone(dir / "c.DAN", c.secondLine, user, testing::SystemOptions());
    const DbfImage image = ReadDbfImage(dir / "c.DBF");
    EXPECT_EQ(image.Value(0, "ADRESSE"), Stored(image, "ADRESSE", c.address)) << c.name;
    EXPECT_EQ(image.Value(0, "TYPEPREF"), c.preference) << c.name;
  }
}

// Version 3 has fewer values, and they go to the same 33 fields. The three records cover a full
// one, one with just a company and an empty one.
TEST_F(PhonebookToWinPhone, Version3RecordsAreCarriedOverInFull) {
  Phonebook3Values v;
  const char* const names[] = {"NOM1",  "NOM2",      "ADRESSE1",   "ADRESSE2",  "POSTAL",
                               "VILLE", "PAYS",      "CORRESPOND", "REFERENCE", "TEL1",
                               "TEL2",  "TELECOPIE", "MODEM"};
  for (std::size_t i = 0; i < kPhonebook3ValueCount; ++i) v[i] = A("à ") + names[i];
  v[kV3Postal] = "75002";  // a field of five
  Phonebook3Values companyOnly;
  companyOnly[kV3Nom1] = "Garage";
  testing::WritePhonebook3(source_, {v, companyOnly, Phonebook3Values{}});

  ASSERT_EQ(RunPhonebookToWinPhone(source_, false, user_, testing::SystemOptions()).records, 3);

  const DbfImage image = ReadDbfImage(output_);
  ASSERT_EQ(image.fields.size(), kWinPhoneSet.size());
  // The person's name comes from CORRESPOND, while NOM1 is the company and NOM2 goes to QUALITE.
  const std::pair<const char*, std::size_t> from[] = {
      {"QUALITE", kV3Nom2},        {"NOM", kV3Correspond},        {"SOCIETE", kV3Nom1},
      {"CODEPOSTAL", kV3Postal},   {"VILLE", kV3Ville},           {"PAYS", kV3Pays},
      {"CORRESP1", kV3Reference},  {"TELEPHONE1", kV3Telephone1}, {"TELEPHONE2", kV3Telephone2},
      {"TELECOPIE", kV3Telecopie}, {"MODEM", kV3Modem},
  };
  for (const auto& [field, value] : from) {
    EXPECT_EQ(image.Value(0, field), Stored(image, field, v[value])) << field;
  }
  // One alias of each origin: the contact's name, the company for want of a name, and the fallback
  // "ALIAS", whose record 3 gets the warning checked below.
  EXPECT_EQ(Aliases(image), (std::vector<std::string>{Oem(A("à CORRESPOND")), "GARAGE", "ALIAS"}));
  EXPECT_EQ(image.Value(0, "ADRESSE"), Stored(image, "ADRESSE", A("à ADRESSE1\r\nà ADRESSE2")));
  EXPECT_EQ(image.Value(0, "TYPEPREF"), "0 ");
  // The second record has no fax, hence 3 where the first has 0.
  EXPECT_EQ(image.Value(1, "TYPEPREF"), "3 ");
  // The first eight are filled from version 5 but have no version 3 source, so they hold NUL bytes
  // like the fields that are never given.
  for (const char* field : {"PRENOM", "CORRESP2", "CORRESP3", "MINITEL", "NOTES", "TATOO", "TAMTAM",
                            "KOBBY", "SERVEUR", "EMULATION", "MOBIL2"}) {
    EXPECT_EQ(image.Value(0, field), Zeros(image, field)) << field;
  }
  ASSERT_EQ(user_.warnings.size(), 1u);
  EXPECT_EQ(user_.warnings[0].recordNumber, 3);
}

// Two ways to end without writing, told apart by the version character: '0' is not recognised,
// while '5' gets as far as the question, which is answered no.
TEST_F(PhonebookToWinPhone, UnrecognisedAndDeclinedEndWithTheClosingMessageOfZero) {
  for (const bool unrecognised : {true, false}) {
    TempDir dir;
    testing::WritePhonebook5(dir / "c.DAN", {Named("Nom")},
                             testing::LayoutOfVersion(unrecognised ? '0' : '5'));
    // An existing output of a single byte, which both runs must leave unchanged.
    testing::WriteBytes(dir / "c.DBF", testing::Bytes{7});
    ScriptedUser user;
    if (!unrecognised) user.answers = {false};
    const TransferResult result =
        RunPhonebookToWinPhone(dir / "c.DAN", true, user, testing::SystemOptions());
    EXPECT_EQ(result.outcome,
              unrecognised ? TransferOutcome::kUnrecognised : TransferOutcome::kDeclined);
    EXPECT_EQ(testing::ReadBytes(dir / "c.DBF"), testing::Bytes{7});
    ASSERT_FALSE(user.messages.empty());
    // The last message is the one compared, because the closing count comes at the end, after
    // anything shown earlier.
    EXPECT_EQ(user.messages.back().text, "0 fiches tranférées de l'annuaire " +
                                             (dir / "c.DAN").string() + " vers l'annuaire " +
                                             (dir / "c").string() + ".DBF.");
    // An unrecognised phonebook must be reported without asking about the existing output.
    EXPECT_EQ(user.questions.size(), unrecognised ? 0u : 1u);
  }
}

}  // namespace
}  // namespace morvil
