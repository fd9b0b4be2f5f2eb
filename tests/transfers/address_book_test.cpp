// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/report_text.h"
#include "transfers/drivers/transfers.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::A;
using testing::Bytes;
using testing::ReadBytes;
using testing::ScriptedUser;
using testing::TempDir;
using testing::WriteText;

// The bytes go over one by one, so CR LF pairs, a UTF-8 byte order mark and any NUL stay in the
// string. The tests compare whole files with literals, so a text-mode read that altered line ends
// would break them.
std::string ReadFile(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Every line of a written text but the UIDs, which are checked on their own.
std::string WithoutUids(const std::string& text) {
  // Works on whole CR LF lines and copies each one with its line end, so the result can be
  // compared byte for byte with an expected card. Only the UID lines are dropped.
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text. Taking npos + 2 instead would wrap
    // round to 1 and the loop would not advance as it should.
    end = end == std::string::npos ? text.size() : end + 2;
    const std::string line = text.substr(start, end - start);
    // With a start position of 0, rfind can match only at the beginning of the line, so "UID:"
    // inside a value is kept. Dropping one line per UID is enough: "UID:" and the 45 characters of
    // the value make 49, below the 75 octets at which vCard lines are folded.
    if (line.rfind("UID:", 0) != 0) out += line;
    start = end;
  }
  return out;
}

// Gives a value to each of the 22 fields that the CSV caption row lists, so a mapping that loses
// or swaps a field shows up. The comma in Adresse1 and the semicolon in Notes are there on
// purpose: they need escaping in a vCard, and one or the other needs quotes in a CSV, depending on
// the separator.
Phonebook5Values FullRecord() {
  Phonebook5Values v;
  v[kV5Qualite] = "Madame";
  v[kV5Prenom] = A("Hélène");
  v[kV5Nom] = "Martin";
  v[kV5Societe1] = "BOULANGERIE MARTIN";
  v[kV5Societe2] = "Direction";
  v[kV5Adresse1] = "12, rue de la Paix";
  v[kV5Adresse2] = A("Bâtiment B");
  v[kV5Postal] = "75002";
  v[kV5Ville] = "PARIS";
  v[kV5Pays] = "France";
  v[kV5Telephone1] = "01 42 60 12 34";
  v[kV5Telephone2] = "06 12 34 56 78";
  v[kV5Telecopie] = "01 42 60 12 35";
  v[kV5Modem] = "01 42 60 12 36";
  v[kV5Minitel] = "3615 MARTIN";
  // Relies on the six reference indices being consecutive: r = 0 fills kV5Reference1 with "R1" and
  // r = 5 fills kV5Reference6 with "R6".
  for (int r = 0; r < 6; ++r) v[kV5Reference1 + r] = "R" + std::to_string(r + 1);
  v[kV5Notes] = "Livraison le mardi; sonner";
  return v;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own dir_ and
// file names such as CLIENTS.DAN can be used again without clashes between tests.
class AddressBooks : public ::testing::Test {
 protected:
  TempDir dir_;
  // Writes the records under the given name in dir_ and returns the path. A second call with the
  // same name puts a new phonebook in the place of the first, which the table and round-trip tests
  // rely on.
  fs::path Phonebook(const std::vector<Phonebook5Values>& records,
                     const std::string& name = "CLIENTS.DAN") {
    testing::WritePhonebook5(dir_ / name, records);
    return dir_ / name;
  }
  TransferResult ToVcard(const fs::path& source, VcardVersion version = VcardVersion::k40) {
    ScriptedUser user;
    // One yes is queued because several tests convert the same source twice, and the second run
    // finds the .vcf of the first and asks before replacing it.
    user.answers = {true};
    TransferOptions options = testing::SystemOptions();
    options.vcardVersion = version;
    return RunPhonebookToAddressBook(source, AddressBookFormat::kVcard, user, options);
  }
};

TEST_F(AddressBooks, Version5RecordMapsEveryFieldAsTheTableSays) {
  const fs::path source = Phonebook({FullRecord()});
  // The empty components matter as much as the filled ones: Madame is the fourth part of N, and
  // ADR has its first two parts and its region empty. The two address lines share the street part,
  // joined by an escaped \n. Telephone1 and Telephone2 differ only by the type "work", which is
  // what lets them be told apart on the way back.
  const std::string card4 =
      "BEGIN:VCARD\r\nVERSION:4.0\r\n"
      "N:Martin;H\xC3\xA9l\xC3\xA8ne;;Madame;\r\n"
      "FN:H\xC3\xA9l\xC3\xA8ne Martin\r\n"
      "ORG:BOULANGERIE MARTIN;Direction\r\n"
      "ADR;TYPE=work:;;12\\, rue de la Paix\\nB\xC3\xA2timent B;PARIS;;75002;France\r\n"
      "TEL;TYPE=work,voice:01 42 60 12 34\r\n"
      "TEL;TYPE=voice:06 12 34 56 78\r\n"
      "TEL;TYPE=fax:01 42 60 12 35\r\n"
      "X-MORVIL-MODEM:01 42 60 12 36\r\n"
      "X-MORVIL-MINITEL:3615 MARTIN\r\n"
      "X-MORVIL-REFERENCE1:R1\r\nX-MORVIL-REFERENCE2:R2\r\nX-MORVIL-REFERENCE3:R3\r\n"
      "X-MORVIL-REFERENCE4:R4\r\nX-MORVIL-REFERENCE5:R5\r\nX-MORVIL-REFERENCE6:R6\r\n"
      "NOTE:Livraison le mardi\\; sonner\r\n"
      "END:VCARD\r\n";
  const TransferResult result = ToVcard(source);
  EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
  EXPECT_EQ(result.output, dir_ / "CLIENTS.vcf");
  EXPECT_EQ(WithoutUids(ReadFile(dir_ / "CLIENTS.vcf")), card4);

  // 3.0 has a type for the modem.
  std::string card3 = card4;
  // The first "4.0" in the text is the one of the VERSION line, so the replacement cannot touch a
  // telephone number or an address.
  card3.replace(card3.find("4.0"), 3, "3.0");
  // 14 is the length of "X-MORVIL-MODEM". The colon and the number after it stay, which gives
  // "TEL;TYPE=modem:01 42 60 12 36" in the same place in the card.
  card3.replace(card3.find("X-MORVIL-MODEM"), 14, "TEL;TYPE=modem");
  (void)ToVcard(source, VcardVersion::k30);
  // The 3.0 card went to the same CLIENTS.vcf, so this reads the replaced file. Apart from the
  // version and the modem line, the two cards must be identical.
  EXPECT_EQ(WithoutUids(ReadFile(dir_ / "CLIENTS.vcf")), card3);
}

TEST_F(AddressBooks, Version3RecordMapsItsOwnFields) {
  Phonebook3Values v;
  v[kV3Nom1] = "GARAGE DU CENTRE";
  v[kV3Nom2] = "Atelier";
  v[kV3Adresse1] = A("3 place de l'Église");
  // An empty second address line must leave no trailing \n in the street part, and the empty
  // Telephone2 below must give no TEL line at all.
  v[kV3Adresse2] = "";
  v[kV3Postal] = "69001";
  v[kV3Ville] = "LYON";
  v[kV3Pays] = "France";
  // Version 3 holds the contact as one text. It goes whole into the family name part of N and into
  // FN, with no attempt to split off "M." or the given name, while Nom1 and Nom2 become the two
  // parts of ORG.
  v[kV3Correspond] = A("M. François Morel");
  v[kV3Reference] = "Fournisseur";
  v[kV3Telephone1] = "04 78 28 11 22";
  v[kV3Telephone2] = "";
  v[kV3Telecopie] = "04 78 28 11 23";
  v[kV3Modem] = "04 78 28 11 24";
  testing::WritePhonebook3(dir_ / "ANCIEN.DAN", {v});
  (void)ToVcard(dir_ / "ANCIEN.DAN", VcardVersion::k30);
  EXPECT_EQ(WithoutUids(ReadFile(dir_ / "ANCIEN.vcf")),
            "BEGIN:VCARD\r\nVERSION:3.0\r\n"
            "N:M. Fran\xC3\xA7ois Morel;;;;\r\n"
            "FN:M. Fran\xC3\xA7ois Morel\r\n"
            "ORG:GARAGE DU CENTRE;Atelier\r\n"
            "ADR;TYPE=work:;;3 place de l'\xC3\x89glise;LYON;;69001;France\r\n"
            "TEL;TYPE=work,voice:04 78 28 11 22\r\n"
            "TEL;TYPE=fax:04 78 28 11 23\r\n"
            "TEL;TYPE=modem:04 78 28 11 24\r\n"
            "X-MORVIL-REFERENCE1:Fournisseur\r\n"
            "END:VCARD\r\n");
}

// FN is present in each card, even when empty. It takes the given and family names, else the first
// company, else the second. When both names are blank, 4.0 leaves N out while 3.0 writes "N:;;;;",
// since the 3.0 format requires that property.
TEST_F(AddressBooks, NamesAndCompaniesMissingOrPartial) {
  struct Case {
    const char* name;
    const char* given;
    const char* family;
    const char* company1;
    const char* company2;
    const char* lines4;  // the N, FN and ORG lines of the 4.0 card
    const char* lines3;
  };
  // A second company alone gives "ORG:;Service": the empty first part keeps its rank, so that it
  // can return to Societe2 and not to Societe1. Values made of blanks must give the same cards as
  // empty ones.
  const Case cases[] = {
      {"nothing", "", "", "", "", "FN:\r\n", "N:;;;;\r\nFN:\r\n"},
      {"given_only", "Jean", "", "", "", "N:;Jean;;;\r\nFN:Jean\r\n", "N:;Jean;;;\r\nFN:Jean\r\n"},
      {"family_only", "", "Dupont", "", "", "N:Dupont;;;;\r\nFN:Dupont\r\n",
       "N:Dupont;;;;\r\nFN:Dupont\r\n"},
      {"company_only", "", "", "ACME", "", "FN:ACME\r\nORG:ACME\r\n",
       "N:;;;;\r\nFN:ACME\r\nORG:ACME\r\n"},
      {"second_company_only", "", "", "", "Service", "FN:Service\r\nORG:;Service\r\n",
       "N:;;;;\r\nFN:Service\r\nORG:;Service\r\n"},
      {"blanks_only", "   ", "  ", " ", " ", "FN:\r\n", "N:;;;;\r\nFN:\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Phonebook5Values v;
    v[kV5Prenom] = c.given;
    v[kV5Nom] = c.family;
    v[kV5Societe1] = c.company1;
    v[kV5Societe2] = c.company2;
    const fs::path source = Phonebook({v});
    (void)ToVcard(source);
    EXPECT_EQ(WithoutUids(ReadFile(dir_ / "CLIENTS.vcf")),
              std::string("BEGIN:VCARD\r\nVERSION:4.0\r\n") + c.lines4 + "END:VCARD\r\n");
    (void)ToVcard(source, VcardVersion::k30);
    EXPECT_EQ(WithoutUids(ReadFile(dir_ / "CLIENTS.vcf")),
              std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.lines3 + "END:VCARD\r\n");
  }
}

// Collects the UID values in card order, so that index i belongs to record i. The pattern starts
// with CR LF, so only a UID at the start of a line matches.
std::vector<std::string> Uids(const std::string& text) {
  std::vector<std::string> uids;
  for (std::size_t at = text.find("\r\nUID:"); at != std::string::npos;
       at = text.find("\r\nUID:", at + 1)) {
    // The pattern is 6 characters long, so the value starts at at + 6. The search for its end
    // starts at at + 2 to step over the CR LF that was just matched. With at = 10 and the next CR
    // LF at 61, the length is 61 - 10 - 6 = 45.
    uids.push_back(text.substr(at + 6, text.find("\r\n", at + 2) - at - 6));
  }
  return uids;
}

TEST_F(AddressBooks, UidsStayTheSameForTheSameRecordOfTheSameSource) {
  // Two equal records and an empty one: the first two can differ only by their place in the
  // phonebook, and the third shows that a record without values still gets a card and a UID.
  const fs::path source = Phonebook({FullRecord(), FullRecord(), Phonebook5Values{}});
  (void)ToVcard(source);
  const std::vector<std::string> first = Uids(ReadFile(dir_ / "CLIENTS.vcf"));
  ASSERT_EQ(first.size(), 3u);
  for (const std::string& uid : first) {
    // urn:uuid: and a version 8 UUID of the RFC 9562 variant.
    ASSERT_EQ(uid.size(), 45u) << uid;
    EXPECT_EQ(uid.substr(0, 9), "urn:uuid:");
    EXPECT_EQ(uid[23], '8') << uid;
    EXPECT_NE(std::string("89ab").find(uid[28]), std::string::npos) << uid;
  }
  EXPECT_NE(first[0], first[1]);  // same values, other record
  EXPECT_NE(first[1], first[2]);
  (void)ToVcard(source, VcardVersion::k30);
  // The vCard version must not enter the UID: a program that imported the 4.0 file would otherwise
  // take the 3.0 export for new contacts.
  EXPECT_EQ(Uids(ReadFile(dir_ / "CLIENTS.vcf")), first);

  // The copy has the same bytes under another file name, so a UID computed from the contents alone
  // would come out equal and fail the last check.
  fs::copy_file(source, dir_ / "AUTRES.DAN");
  (void)ToVcard(dir_ / "AUTRES.DAN");
  const std::vector<std::string> other = Uids(ReadFile(dir_ / "AUTRES.vcf"));
  ASSERT_EQ(other.size(), 3u);
  EXPECT_NE(other[0], first[0]);
}

// Records whose values every rule of the phonebook leaves as they are.
std::vector<Phonebook5Values> RoundTripRecords() {
  // The set pairs a full record and an empty one with two harder ones: one with characters that
  // vCard escapes, such as the backslash, comma and semicolon, and one with gaps before filled
  // fields. The town is already in capitals because the phonebook upper-cases it on the way in.
  std::vector<Phonebook5Values> records = {FullRecord(), Phonebook5Values{}};
  Phonebook5Values awkward;
  awkward[kV5Nom] = A("O'Brien \\ fils; \"le jeune\"");
  awkward[kV5Prenom] = A("Zoé, Anaïs");
  awkward[kV5Societe2] = A("Œuvres: ça, là");
  awkward[kV5Ville] = A("SAINT-ÉTIENNE");
  awkward[kV5Postal] = "42000 CEDEX 1";
  awkward[kV5Telephone2] = "+33 4 77 00 00 00";
  awkward[kV5Notes] = std::string(63, 'n');
  awkward[kV5Reference6] = std::string(24, 'r');
  records.push_back(awkward);
  // Both second fields are filled and the first ones are empty, so a reader that simply took the
  // next free field would move them. The card also has "FN:SERVICE" as a fallback, and that text
  // must not come back as a person's name.
  Phonebook5Values companyOnly;
  companyOnly[kV5Societe2] = "SERVICE";
  companyOnly[kV5Telephone2] = "01";
  records.push_back(companyOnly);
  return records;
}

// Compares the stored text field by field and not the whole files. The checks are EXPECT, so one
// run reports all the fields that differ, with their record and index.
void ExpectSameRecords(const fs::path& a, const fs::path& b, int count) {
  for (int r = 0; r < count; ++r) {
    for (std::size_t f = 0; f < kPhonebook5ValueCount; ++f) {
      const RecordField field = kPhonebook5Fields[f];
      EXPECT_EQ(testing::PhonebookText(a, r, field.offset, field.width),
                testing::PhonebookText(b, r, field.offset, field.width))
          << "record " << r << " field " << f;
    }
    // The full postal code has its own offset and width outside the field table, so the loop above
    // does not cover it. "42000 CEDEX 1" is the value that exercises it.
    EXPECT_EQ(testing::PhonebookText(a, r, kV5PostalFull.offset, kV5PostalFull.width),
              testing::PhonebookText(b, r, kV5PostalFull.offset, kV5PostalFull.width));
  }
}

TEST_F(AddressBooks, PhonebookToVcardAndBackGivesTheSameRecords) {
  const std::vector<Phonebook5Values> records = RoundTripRecords();
  const fs::path source = Phonebook(records, "ORIGINE.DAN");
  // Each pass replaces ORIGINE.DAN with its own result. The source is written anew at the end of
  // the loop body, so the 3.0 pass starts from the original records and not from what the 4.0 pass
  // produced.
  for (const VcardVersion version : {VcardVersion::k40, VcardVersion::k30}) {
    SCOPED_TRACE(version == VcardVersion::k40 ? "4.0" : "3.0");
    (void)ToVcard(source, version);
    ScriptedUser user;
    user.answers = {true};
    const TransferResult back =
        RunVcardToPhonebook(dir_ / "ORIGINE.vcf", user, testing::SystemOptions());
    ASSERT_EQ(back.outcome, TransferOutcome::kTransferred);
    EXPECT_EQ(back.records, static_cast<std::int32_t>(records.size()));
    EXPECT_EQ(back.output, dir_ / "ORIGINE.DAN");  // beside the card file
    // The source phonebook was replaced by its copy: compare with a fresh one.
    const fs::path expected = Phonebook(records, "ATTENDU.DAN");
    ExpectSameRecords(expected, dir_ / "ORIGINE.DAN", static_cast<int>(records.size()));
    (void)Phonebook(records, "ORIGINE.DAN");
  }
}

TEST_F(AddressBooks, FullPhonebookGoesToVcardAndBack) {
  // 65535 records is the most a phonebook holds; the next test goes one card further and expects a
  // refusal. Numbered names let the first and last records be recognised after the round trip.
  std::vector<Phonebook5Values> records(65535);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i][kV5Nom] = "N" + std::to_string(i);
    records[i][kV5Ville] = A("ÉVRY");
  }
  const fs::path source = Phonebook(records, "GRAND.DAN");
  EXPECT_EQ(ToVcard(source).records, 65535);
  // With the source gone, the way back finds no GRAND.DAN to replace, and this user needs no
  // queued answer.
  fs::remove(source);
  ScriptedUser user;
  const TransferResult back =
      RunVcardToPhonebook(dir_ / "GRAND.vcf", user, testing::SystemOptions());
  EXPECT_EQ(back.records, 65535);
  // The file takes 768 bytes for each record and 768 more: 65535 + 1 = 65536 blocks, or 50331648
  // bytes.
  EXPECT_EQ(fs::file_size(dir_ / "GRAND.DAN"), 768u * 65536u);
  const std::size_t nom = kPhonebook5Fields[kV5Nom].offset;
  EXPECT_EQ(testing::PhonebookText(dir_ / "GRAND.DAN", 0, nom, 32), "N0");
  EXPECT_EQ(testing::PhonebookText(dir_ / "GRAND.DAN", 65534, nom, 32), "N65534");
}

TEST_F(AddressBooks, MoreCardsThanAPhonebookHoldsAreRefusedBeforeTheQuestion) {
  std::string cards;
  // One card more than the limit. Each card is valid, so the count alone must cause the refusal.
  for (int i = 0; i < 65536; ++i) cards += "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n";
  WriteText(dir_ / "TROP.vcf", cards);
  // This text is no phonebook, so any write to the target would show, and its presence would call
  // for the replacement question if the transfer got that far.
  WriteText(dir_ / "TROP.DAN", "ancien");
  ScriptedUser user;
  try {
    (void)RunVcardToPhonebook(dir_ / "TROP.vcf", user, testing::SystemOptions());
    ADD_FAILURE() << "accepted";
  } catch (const RuntimeError& error) {
    // The message must name both the number of cards found and the limit, so that the user can see
    // by how much the file is too large.
    EXPECT_NE(error.text().find("65536"), std::string::npos) << error.text();
    EXPECT_NE(error.text().find("65535"), std::string::npos) << error.text();
  }
  EXPECT_TRUE(user.questions.empty());
  EXPECT_EQ(ReadFile(dir_ / "TROP.DAN"), "ancien");
  // The error leaves by exception, so the busy state has to be undone on that path too.
  EXPECT_EQ(user.busyDepth, 0);
}

TEST_F(AddressBooks, BadSourcesWriteNothingAndAskNothing) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"vcard_without_begin", "x.vcf", "FN:Jean\r\n"},
      {"vcard_unterminated", "x.vcf", "BEGIN:VCARD\r\nFN:Jean\r\n"},
      {"vcard_invalid_utf8", "x.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE9\r\nEND:VCARD\r\n"},
      {"csv_row_longer", "x.csv", "a,b\r\n1,2,3\r\n"},
      {"csv_unterminated_quote", "x.csv", "a,b\r\n1,\"2\r\n"},
      {"csv_nul", "x.csv", std::string("a,b\r\n1,\0\r\n", 10)},
  };
  FieldMap map;
  // A usable assignment, the first column to Nom, so the CSV cases fail because of their bytes and
  // not because nothing is assigned.
  map.SetEntry(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteText(dir / c.file, c.bytes);
    WriteText(dir / "x.DAN", "ancien");
    ScriptedUser user;
    // A yes is ready on purpose: if a transfer asked before it had checked the source, it would go
    // on to overwrite x.DAN, and the checks below would catch it.
    user.answers = {true};
    const bool csv = std::string(c.file).ends_with(".csv");
    EXPECT_THROW((void)(csv ? RunCsvToPhonebook(dir / c.file, map, user, testing::SystemOptions())
                            : RunVcardToPhonebook(dir / c.file, user, testing::SystemOptions())),
                 RuntimeError);
    EXPECT_TRUE(user.questions.empty());
    EXPECT_EQ(ReadFile(dir / "x.DAN"), "ancien");
    EXPECT_EQ(ReadFile(dir / c.file), c.bytes);
    // A directory of its own for each case lets the whole listing be compared, so a temporary file
    // left behind by the failed transfer is caught as well.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"x.DAN", c.file}));
  }
}

TEST_F(AddressBooks, CsvHasTheCaptionsInTheOrderOfTheAssignmentList) {
  const fs::path source = Phonebook({FullRecord()});
  ScriptedUser user;
  TransferOptions options = testing::SystemOptions();
  // With ';' as separator, "12, rue de la Paix" needs no quotes but the note with a semicolon
  // does. The version 3 export below uses the default comma, and there "A, B" is the cell that
  // gets quoted.
  options.csvSeparator = ';';
  const TransferResult result =
      RunPhonebookToAddressBook(source, AddressBookFormat::kCsv, user, options);
  EXPECT_EQ(result.records, 1);
  // The f of "Référence" is written \x66 because f is a hexadecimal digit: directly after \xA9 it
  // would be read as part of that escape.
  EXPECT_EQ(
      ReadFile(dir_ / "CLIENTS.csv"),
      "\xEF\xBB\xBF"
      "Qualit\xC3\xA9;Pr\xC3\xA9nom;Nom;Soci\xC3\xA9t\xC3\xA9 1;Soci\xC3\xA9t\xC3\xA9 2;"
      "Adresse 1;Adresse 2;Code postal;Ville;Pays;T\xC3\xA9l\xC3\xA9phone 1;"
      "T\xC3\xA9l\xC3\xA9phone 2;Num\xC3\xA9ro Fax;Num\xC3\xA9ro Modem;Num\xC3\xA9ro Minitel;"
      "R\xC3\xA9\x66\xC3\xA9rence 1;R\xC3\xA9\x66\xC3\xA9rence 2;R\xC3\xA9\x66\xC3\xA9rence 3;"
      "R\xC3\xA9\x66\xC3\xA9rence 4;R\xC3\xA9\x66\xC3\xA9rence 5;R\xC3\xA9\x66\xC3\xA9rence 6;"
      "Notes\r\n"
      "Madame;H\xC3\xA9l\xC3\xA8ne;Martin;BOULANGERIE MARTIN;Direction;12, rue de la Paix;"
      "B\xC3\xA2timent B;75002;PARIS;France;01 42 60 12 34;06 12 34 56 78;01 42 60 12 35;"
      "01 42 60 12 36;3615 MARTIN;R1;R2;R3;R4;R5;R6;\"Livraison le mardi; sonner\"\r\n");

  Phonebook3Values v3{};
  v3[kV3Nom1] = "A, B";
  testing::WritePhonebook3(dir_ / "V3.DAN", {v3});
  (void)RunPhonebookToAddressBook(dir_ / "V3.DAN", AddressBookFormat::kCsv, user,
                                  testing::SystemOptions());
  EXPECT_EQ(ReadFile(dir_ / "V3.csv"),
            "\xEF\xBB\xBFNOM1,NOM2,ADRESSE1,ADRESSE2,POSTAL,VILLE,PAYS,TELEPHONE1,TELEPHONE2,"
            "TELECOPIE,MODEM,REFERENCE,CORRESPOND\r\n\"A, B\",,,,,,,,,,,,\r\n");
}

TEST_F(AddressBooks, DbaseValuesGoThroughTheAssignmentWithoutThePhonebookCuts) {
  // At 40 characters the name is longer than the 32 at which these tests read Nom in a phonebook.
  // It must reach the card and the CSV whole, and "évry" must stay in lower case, since no
  // phonebook lies between source and target.
  const std::string longName(40, 'x');
  testing::WriteDbf(dir_ / "BASE.DBF", {{"NOM", 'C', 50}, {"VILLE", 'C', 20}},
                    {{longName, A("évry")}, {"  Dupont ", ""}});
  // The first number is the place in the assignment list, counted from 0 as in the CSV captions:
  // Qualité 0, Prénom 1, Nom 2, Ville 8. The second is the source field counted from 1, as 0
  // stands for none.
  FieldMap map;
  map.SetEntry(2, 1);  // Nom
  map.SetEntry(8, 2);  // Ville
  ScriptedUser user;
  const TransferResult result = RunDbfToAddressBook(
      dir_ / "BASE.DBF", map, AddressBookFormat::kVcard, user, testing::SystemOptions());
  EXPECT_EQ(result.records, 2);
  EXPECT_EQ(WithoutUids(ReadFile(dir_ / "BASE.vcf")),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nN:" + longName + ";;;;\r\nFN:" + longName +
                "\r\nADR;TYPE=work:;;;\xC3\xA9vry;;;\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Dupont;;;;\r\nFN:Dupont\r\nEND:VCARD\r\n");
  (void)RunDbfToAddressBook(dir_ / "BASE.DBF", map, AddressBookFormat::kCsv, user,
                            testing::SystemOptions());
  const std::string csv = ReadFile(dir_ / "BASE.csv");
  // Two empty cells come before Nom at place 2, and six separators lead from there to Ville at
  // place 8. The blanks around "Dupont" are trimmed in both formats, and its empty town gives no
  // ADR line in the card.
  EXPECT_NE(csv.find("\r\n,," + longName + ",,,,,,\xC3\xA9vry,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n,,Dupont,,"), std::string::npos) << csv;
}

TEST_F(AddressBooks, CsvColumnsAreFieldsOfTheAssignment) {
  WriteText(dir_ / "CARNET.csv",
            "Pr\xC3\xA9nom;Nom;Ville\r\nRen\xC3\xA9;dupont;\xC3\xA9vry\r\n;;\r\n");
  // The list starts with "< Aucun >" at index 0, which is why columns are numbered from 1 in the
  // map. The file uses ';' under the same options that write commas, so the separator has to be
  // recognised from the file itself.
  EXPECT_EQ(ListDbfFields(dir_ / "CARNET.csv", testing::SystemOptions()),
            (std::vector<AnsiString>{"< Aucun >", A("Prénom"), "Nom", "Ville"}));
  FieldMap map;
  map.SetEntry(1, 1);   // Prénom
  map.SetEntry(2, 2);   // Nom
  map.SetEntry(8, 3);   // Ville
  map.SetEntry(9, 40);  // Pays: no such column, empty
  ScriptedUser user;
  const TransferResult result =
      RunCsvToPhonebook(dir_ / "CARNET.csv", map, user, testing::SystemOptions());
  // The row of empty cells is no record.
  EXPECT_EQ(result.records, 1);
  const fs::path dan = dir_ / "CARNET.DAN";
  EXPECT_EQ(testing::PhonebookText(dan, 0, kPhonebook5Fields[kV5Prenom].offset, 24),
            testing::Oem(A("René")));
  EXPECT_EQ(testing::PhonebookText(dan, 0, kPhonebook5Fields[kV5Ville].offset, 32),
            testing::Oem(A("ÉVRY")));  // the phonebook's own upper-casing
}

// What a spreadsheet leaves below its table (";;;;", cells of blanks) is
// passed over wherever it stands, and counted; a row with one filled cell
// is a record.
TEST_F(AddressBooks, CsvRowsOfEmptyCellsArePassedOverAndCounted) {
  // Six rows follow the captions. Dupont and the row with France alone are records; the two rows
  // of ";;" at the end, the one in the middle and the one of blanks and a tab make the 4 passed
  // over.
  WriteText(dir_ / "EXCEL.csv",
            "Nom;Ville;Pays\r\nDupont;Lyon;\r\n;;\r\n \t; ;\r\n;;France\r\n;;\r\n;;\r\n");
  FieldMap map;
  map.SetEntry(2, 1);  // Nom
  map.SetEntry(8, 2);  // Ville
  map.SetEntry(9, 3);  // Pays
  // A dry run must report the same counts as the real transfer, as the user decides on the
  // strength of them.
  for (const bool dryRun : {true, false}) {
    ScriptedUser user;
    TransferOptions options = testing::SystemOptions();
    options.dryRun = dryRun;
    const TransferResult result = RunCsvToPhonebook(dir_ / "EXCEL.csv", map, user, options);
    EXPECT_EQ(result.records, 2) << dryRun;
    EXPECT_EQ(result.report.blankRowsPassedOver, 4) << dryRun;
    const std::vector<std::string> lines = ReportLines(result.report);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "4 lignes de cellules vides passées"),
              lines.end());
  }
  const fs::path dan = dir_ / "EXCEL.DAN";
  // The France row is the fifth in the file but record 1 in the phonebook: rows passed over leave
  // no empty record between the others.
  EXPECT_EQ(testing::PhonebookText(dan, 1, kPhonebook5Fields[kV5Pays].offset, 24), "France");
}

// A control in a phonebook field garbles it: from a CSV or vCard source each
// run of them arrives as one blank, and so do the C1 controls, whose ANSI
// bytes the phonebook's page would show as box drawing.
TEST_F(AddressBooks, ControlsOfCsvAndVcardSourcesArriveAsBlanks) {
  // Each cell has another kind of control: a tab, a line break within quotes, and two C1 controls
  // in a row that must give one blank, not two. The tab after "ance" leaves no blank at the end.
  // The literal is split there because "a" would be read as part of \x9D.
  WriteText(dir_ / "CTRL.csv",
            "Nom;Ville;Pays\r\n\"Jean\tPaul\";\"Saint\r\nMalo\";Fr\xC2\x81\xC2\x9D"
            "ance\t\r\n");
  FieldMap map;
  map.SetEntry(2, 1);  // Nom
  map.SetEntry(8, 2);  // Ville
  map.SetEntry(9, 3);  // Pays
  ScriptedUser user;
  ASSERT_EQ(RunCsvToPhonebook(dir_ / "CTRL.csv", map, user, testing::SystemOptions()).records, 1);
  const fs::path csvDan = dir_ / "CTRL.DAN";
  EXPECT_EQ(testing::PhonebookText(csvDan, 0, kPhonebook5Fields[kV5Nom].offset, 32), "Jean Paul");
  EXPECT_EQ(testing::PhonebookText(csvDan, 0, kPhonebook5Fields[kV5Ville].offset, 32),
            "SAINT MALO");
  EXPECT_EQ(testing::PhonebookText(csvDan, 0, kPhonebook5Fields[kV5Pays].offset, 24), "Fr ance");

  // The DEL at the end of the family name disappears, while the tab inside it becomes a blank. The
  // escaped \n of the given name is a line break only after unescaping, so controls have to be
  // replaced after that step.
  WriteText(dir_ / "CTRLV.vcf",
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nN:Du\tpont\x7F;Jean\\nPaul;;;\r\n"
            "END:VCARD\r\n");
  ScriptedUser vcardUser;
  ASSERT_EQ(RunVcardToPhonebook(dir_ / "CTRLV.vcf", vcardUser, testing::SystemOptions()).records,
            1);
  const fs::path vcardDan = dir_ / "CTRLV.DAN";
  EXPECT_EQ(testing::PhonebookText(vcardDan, 0, kPhonebook5Fields[kV5Nom].offset, 32), "Du pont");
  EXPECT_EQ(testing::PhonebookText(vcardDan, 0, kPhonebook5Fields[kV5Prenom].offset, 24),
            "Jean Paul");
}

// Cards as khard, Outlook and phones write them: a modem typed or labelled
// their way is no second telephone (the mobile would then find no place),
// several family names are one name, and a 2.1 line break is one blank.
TEST_F(AddressBooks, CardsUsersHaveLandInTheirFields) {
  struct Case {
    const char* name;
    const char* card;
    std::size_t value;
    const char* expected;  // Windows-1252
  };
  // Commas depend on the version: in 3.0 and 4.0 a bare one separates list items, which are joined
  // by a blank with empty items left out, and an escaped one is text; in 2.1 it is plain text. A
  // label counts only for the TEL of its own group, so "item2" does not make the number of "item1"
  // a modem. A line break becomes a blank in a note but divides a street between the address
  // fields.
  const Case cases[] = {
      {"khard_modem_type",
       "VERSION:3.0\r\nN:Roy;Luc;;;\r\nTEL;TYPE=work:01 10\r\nTEL;TYPE=X-modem:01 99\r\n"
       "TEL;TYPE=cell:06 10\r\n",
       kV5Modem, "01 99"},
      {"khard_modem_type_keeps_the_mobile",
       "VERSION:3.0\r\nN:Roy;Luc;;;\r\nTEL;TYPE=work:01 10\r\nTEL;TYPE=X-modem:01 99\r\n"
       "TEL;TYPE=cell:06 10\r\n",
       kV5Telephone2, "06 10"},
      {"labelled_modem",
       "VERSION:3.0\r\nN:Roy;Luc;;;\r\nitem1.TEL:01 98\r\nitem1.X-ABLabel:modem\r\n"
       "TEL;TYPE=cell:06 11\r\n",
       kV5Modem, "01 98"},
      {"label_of_another_group",
       "VERSION:3.0\r\nN:Roy;Luc;;;\r\nitem1.TEL:01 97\r\nitem2.X-ABLabel:modem\r\n", kV5Telephone2,
       "01 97"},
      {"two_family_names",
       "VERSION:4.0\r\nN:N\xC3\xBA\xC3\xB1"
       "ez,Garc\xC3\xAD"
       "a;Ana;;;\r\n",
       kV5Nom,
       "N\xFA\xF1"
       "ez Garc\xED"
       "a"},
      {"list_with_blanks_and_empty_items", "VERSION:3.0\r\nN:Le Gall, ,Morvan;Jean,Pierre;;;\r\n",
       kV5Prenom, "Jean Pierre"},
      {"escaped_comma_stays", "VERSION:4.0\r\nN:Martin\\, fils;;;;\r\n", kV5Nom, "Martin, fils"},
      {"comma_of_2_1_is_text", "VERSION:2.1\r\nN:Martin,fils;;;;\r\n", kV5Nom, "Martin,fils"},
      {"qp_crlf_one_blank",
       "VERSION:2.1\r\nN:X;;;;\r\nNOTE;ENCODING=QUOTED-PRINTABLE:ligne 1=0D=0Aligne 2\r\n",
       kV5Notes, "ligne 1 ligne 2"},
      {"qp_crlf_splits_the_street",
       "VERSION:2.1\r\nN:X;;;;\r\nADR;WORK;ENCODING=QUOTED-PRINTABLE:;;1 rue A=0D=0ABat "
       "B;Paris;;;\r\n",
       kV5Adresse1, "1 rue A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir_ / "one.vcf", std::string("BEGIN:VCARD\r\n") + c.card + "END:VCARD\r\n");
    VcardReader reader(dir_ / "one.vcf", fileio::SystemFileSystem());
    VcardCard card;
    ASSERT_TRUE(reader.Next(card));
    Utf8Record5 texts;
    RecordFromCard(card, texts);
    // The transfer keeps only the properties the mapping names: it must
    // name all it reads.
    VcardReader keeping(dir_ / "one.vcf", fileio::SystemFileSystem());
    // Must be set before Next reads the card. If the mapping starts to read another property and
    // MappedCardProperties does not name it, the comparison of the two texts below fails for a
    // card that has it.
    keeping.KeepOnly(MappedCardProperties());
    VcardCard kept;
    ASSERT_TRUE(keeping.Next(kept));
    Utf8Record5 keptTexts;
    RecordFromCard(kept, keptTexts);
    EXPECT_EQ(keptTexts.text, texts.text);
    Phonebook5Values record;
    std::vector<char32_t> spelled;
    // Takes the same step from UTF-8 to phonebook values as a check on the final text, hence the
    // expected strings in Windows-1252, where ú is the single byte \xFA.
    ContactTextLanding(OemCodePage::kCp850).Land(texts, record, spelled);
    EXPECT_EQ(record[c.value], c.expected);
  }
}

TEST_F(AddressBooks, AnAssignmentThatTakesNothingIsRefusedBeforeTheQuestion) {
  testing::WriteDbf(dir_ / "BASE.DBF", {{"NOM", 'C', 20}}, {{"Dupont"}});
  WriteText(dir_ / "CARNET.csv", "Nom\r\nDupont\r\n");
  // With the targets in place, a transfer that got as far as writing would have to ask first, so
  // an empty question list shows that the assignment is checked earlier.
  for (const char* existing : {"BASE.vcf", "BASE.csv", "CARNET.DAN"}) {
    WriteText(dir_ / existing, "ancien");
  }
  // Both sources have a single field, so 7 points past the end. One such entry beside valid ones
  // is accepted and leaves its field empty; here it is the only entry, so nothing would be
  // transferred.
  FieldMap beyond;
  beyond.SetEntry(2, 7);  // a field neither source has
  struct Case {
    const char* name;
    FieldMap map;
    std::function<TransferResult(const FieldMap&, ScriptedUser&)> run;
  };
  const Case cases[] = {
      {"dbf2vcf_nothing", FieldMap{},
       [&](const FieldMap& m, ScriptedUser& u) {
         return RunDbfToAddressBook(dir_ / "BASE.DBF", m, AddressBookFormat::kVcard, u,
                                    testing::SystemOptions());
       }},
      {"dbf2csv_beyond", beyond,
       [&](const FieldMap& m, ScriptedUser& u) {
         return RunDbfToAddressBook(dir_ / "BASE.DBF", m, AddressBookFormat::kCsv, u,
                                    testing::SystemOptions());
       }},
      {"csv2dan_nothing", FieldMap{},
       [&](const FieldMap& m, ScriptedUser& u) {
         return RunCsvToPhonebook(dir_ / "CARNET.csv", m, u, testing::SystemOptions());
       }},
      {"csv2dan_beyond", beyond,
       [&](const FieldMap& m, ScriptedUser& u) {
         return RunCsvToPhonebook(dir_ / "CARNET.csv", m, u, testing::SystemOptions());
       }},
  };
  // Taken after the set-up and before the first case, so each refusal is checked against the same
  // listing and no new file may appear.
  const std::vector<std::string> entries = dir_.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser user;
    user.answers = {true};
    EXPECT_THROW((void)c.run(c.map, user), RuntimeError);
    EXPECT_TRUE(user.questions.empty());
    EXPECT_EQ(dir_.Entries(), entries);
    for (const char* existing : {"BASE.vcf", "BASE.csv", "CARNET.DAN"}) {
      EXPECT_EQ(ReadFile(dir_ / existing), "ancien");
    }
  }
}

TEST_F(AddressBooks, DeclinedReplacementWritesNothing) {
  const fs::path source = Phonebook({FullRecord()});
  WriteText(dir_ / "CLIENTS.vcf", "ancien");
  ScriptedUser user;
  user.answers = {false};
  const TransferResult result =
      RunPhonebookToAddressBook(source, AddressBookFormat::kVcard, user, testing::SystemOptions());
  // A refusal by the user is a normal result and not an exception, unlike the bad sources and
  // empty assignments above.
  EXPECT_EQ(result.outcome, TransferOutcome::kDeclined);
  // Asserted before the element is read, as index 0 of an empty list would be undefined behaviour.
  // It also requires that the question is not repeated after the no.
  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_EQ(user.questions[0].caption, "ATTENTION");
  EXPECT_NE(user.questions[0].text.find("CLIENTS.vcf existe d\xC3\xA9j\xC3\xA0"),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "CLIENTS.vcf"), "ancien");
  // The closing message follows, with 0, as after dan2dbf.
  ASSERT_FALSE(user.messages.empty());
  EXPECT_EQ(user.messages.back().text.substr(0, 2), "0 ");
}

// A failed write at any point, the sync or the rename of every transfer is
// WriteFailure.AtEveryWriteTheSyncAndTheRenameEveryTransferLosesNothing
// (tests/hardening/write_failure_test.cpp).

}  // namespace
}  // namespace morvil
