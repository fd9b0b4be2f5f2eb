// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include "formats/files/runtime_error.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"

namespace morvil {
namespace {

using testing::A;
using testing::Bytes;
using testing::DbfImage;
using testing::Oem;
using testing::Padded;
using testing::ReadBytes;
using testing::ReadDbfImage;
using testing::ScriptedUser;
using testing::TempDir;
using testing::WriteBytes;

// Runs the phonebook to dBase transfer on files written by the fixtures and checks the output byte
// by byte. Each test writes a phonebook of version 3 or 5, calls RunPhonebookToDbf with a scripted
// user, then reads the output through ReadDbfImage, which does not depend on the library under
// test. The tables below give the expected descriptors and the names by which each phonebook value
// is found again. The later tests cover the runs that write nothing: an unrecognised format, a
// declined replacement, broken sources and an empty source path.
struct FieldSet {
  std::vector<std::pair<std::string, int>> fields;
  // A dBase header takes 32 bytes, then 32 per field descriptor, then one end mark: 22 fields give
  // 32 + 704 + 1 = 737, and 13 give 32 + 416 + 1 = 449.
  int headerLength;
  // The widths added up, plus one byte for the deletion flag: 315 + 1 = 316 for version 3 and 596
  // + 1 = 597 for version 5.
  int recordLength;
};
// The order counts as much as the widths, since ExpectFieldSet compares descriptors by position.
// Changing a width here means changing the record length too.
const FieldSet kVersion3Set = {{{"NOM1", 32},
                                {"NOM2", 32},
                                {"ADRESSE1", 32},
                                {"ADRESSE2", 32},
                                {"POSTAL", 5},
                                {"VILLE", 32},
                                {"PAYS", 32},
                                {"TELEPHONE1", 14},
                                {"TELEPHONE2", 14},
                                {"TELECOPIE", 21},
                                {"MODEM", 21},
                                {"REFERENCE", 24},
                                {"CORRESPOND", 24}},
                               449,
                               316};
const FieldSet kVersion5Set = {
    {{"QUALITE", 24},    {"PRENOM", 24},     {"NOM", 32},        {"SOCIETE1", 32},
     {"SOCIETE2", 32},   {"ADRESSE1", 32},   {"ADRESSE2", 32},   {"POSTAL", 5},
     {"VILLE", 32},      {"PAYS", 32},       {"TELEPHONE1", 24}, {"TELEPHONE2", 24},
     {"TELECOPIE", 21},  {"MODEM", 21},      {"MINITEL", 21},    {"REFERENCE1", 24},
     {"REFERENCE2", 24}, {"REFERENCE3", 24}, {"REFERENCE4", 24}, {"REFERENCE5", 24},
     {"REFERENCE6", 24}, {"NOTES", 64}},
    737,
    597};

// The version 5 value names, in ReadRecord order, to find each value's field.
const char* const kV5Names[] = {
    "SOCIETE1",   "SOCIETE2",   "ADRESSE1",   "ADRESSE2",   "POSTAL",     "VILLE",
    "PAYS",       "QUALITE",    "PRENOM",     "NOM",        "REFERENCE1", "REFERENCE2",
    "REFERENCE3", "REFERENCE4", "REFERENCE5", "REFERENCE6", "TELEPHONE1", "TELEPHONE2",
    "MINITEL",    "TELECOPIE",  "MODEM",      "NOTES"};
// Indexed by the kV3 constants, not by the order of the dBase fields: CORRESPOND comes before
// REFERENCE here and after it in kVersion3Set. That is why the tests look values up by name.
const char* const kV3Names[] = {"NOM1",       "NOM2",      "ADRESSE1",   "ADRESSE2",  "POSTAL",
                                "VILLE",      "PAYS",      "CORRESPOND", "REFERENCE", "TELEPHONE1",
                                "TELEPHONE2", "TELECOPIE", "MODEM"};

// A failed ASSERT leaves this helper but not the test that called it, so the caller still goes on
// to its own checks.
void ExpectFieldSet(const DbfImage& image, const FieldSet& set) {
  // Fatal, because the loop indexes image.fields with the expected count and would run past the
  // end of a shorter list.
  ASSERT_EQ(image.fields.size(), set.fields.size());
  for (std::size_t k = 0; k < set.fields.size(); ++k) {
    EXPECT_EQ(image.fields[k].name, set.fields[k].first) << k;
    EXPECT_EQ(image.fields[k].type, 'C') << k;
    EXPECT_EQ(image.fields[k].length, set.fields[k].second) << k;
  }
  EXPECT_EQ(image.headerLength, set.headerLength);
  EXPECT_EQ(image.recordLength, set.recordLength);
}

// A fresh directory and user for each test. The paths are built from dir_, so dir_ must stay
// declared before them.
class PhonebookToDbf : public ::testing::Test {
 protected:
  TempDir dir_;
  std::filesystem::path source_ = dir_ / "CLIENTS.DAN";
  // Where the transfer is expected to write: the source's folder and stem, with the extension DBF.
  std::filesystem::path output_ = dir_ / "CLIENTS.DBF";
  ScriptedUser user_;
};

// Gives every value a text of its own, so that a value stored in the wrong field shows up, and
// uses the second record for empty values and for a text longer than its field.
TEST_F(PhonebookToDbf, Version5EachTextIntoTheFieldOfItsName) {
  std::vector<Phonebook5Values> records(2);
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    records[0][v] = A("é") + kV5Names[v];  // OEM upper half, names tell the places apart
    records[1][v] = "";
  }
  records[0][kV5Postal] = "F-75002 PARIS";                  // 13 characters: 5 in POSTAL
  records[0][kV5Notes] = std::string(63, 'n');              // whole into the 64 of NOTES
  records[1][kV5Telephone1] = "01 23 45 67 89 00 11 22 3";  // over 24: cut by the reader
  testing::WritePhonebook5(source_, records);

  const TransferResult result = RunPhonebookToDbf(source_, user_, testing::SystemOptions());

  EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
  EXPECT_EQ(result.output, output_);
  const DbfImage image = ReadDbfImage(output_);
  ExpectFieldSet(image, kVersion5Set);
  ASSERT_EQ(image.count, 2u);
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    const std::string name = kV5Names[v];
    // The padding width comes from the file just read; ExpectFieldSet has already compared it with
    // the expected one.
    const int length = image.fields[static_cast<std::size_t>(image.FieldIndex(name))].length;
    std::string expected = Oem(records[0][v]);
    if (name == "POSTAL") expected = "F-750";
    EXPECT_EQ(image.Value(0, name), Padded(expected, length)) << name;
    // TELEPHONE1 is the one value the second record fills. It is checked after the loop: 25
    // characters go in and 24 come out, the last of them a blank.
    if (name != "TELEPHONE1") {
      EXPECT_EQ(image.Value(1, name), Padded("", length)) << name;
    }
  }
  EXPECT_EQ(image.Value(1, "TELEPHONE1"), "01 23 45 67 89 00 11 22 ");
  EXPECT_EQ(image.deletionFlags, (std::vector<char>{' ', ' '}));
  EXPECT_TRUE(image.endsWithEof);
  // A successful run shows a single message, the closing count, which names the source and not the
  // output.
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].type, MessageType::kInformation);
  EXPECT_EQ(user_.messages[0].text,
            "2 fiches tranférées dans l'annuaire " + source_.string() + ".");
  EXPECT_EQ(user_.progressTotal, 2);
  EXPECT_EQ(user_.busyDepth, 0);
}

TEST_F(PhonebookToDbf, Version3EachTextIntoTheFieldOfItsName) {
  Phonebook3Values values;
  for (std::size_t v = 0; v < kPhonebook3ValueCount; ++v) values[v] = A("à") + kV3Names[v];
  values[kV3Telephone1] = "01 42 60 12 34";  // 14 characters: fills its field exactly
  testing::WritePhonebook3(source_, {values});

  ASSERT_EQ(RunPhonebookToDbf(source_, user_, testing::SystemOptions()).records, 1);

  const DbfImage image = ReadDbfImage(output_);
  ExpectFieldSet(image, kVersion3Set);
  for (std::size_t v = 0; v < kPhonebook3ValueCount; ++v) {
    const std::string name = kV3Names[v];
    const int length = image.fields[static_cast<std::size_t>(image.FieldIndex(name))].length;
    // The cut matters for POSTAL: "àPOSTAL" has seven characters, and the first five, "àPOST", are
    // expected in OEM.
    std::string expected = Oem(values[v]).substr(0, static_cast<std::size_t>(length));
    EXPECT_EQ(image.Value(0, name), Padded(expected, length)) << name;
  }
}

// Builds texts that together hold each byte from 1 to 255 once, sends them through a transfer and
// compares the raw output with the bytes it began with, once per code page.
TEST_F(PhonebookToDbf, NoByteIsLostOrChangedInEitherCodePage) {
  // Phonebook and dBase file share the OEM code page: every text passes
  // through ANSI and back, and must come out byte for byte as it went in.
  const std::size_t kFields[] = {kV5Societe1, kV5Societe2,   kV5Adresse1,  kV5Adresse2,
                                 kV5Ville,    kV5Pays,       kV5Qualite,   kV5Prenom,
                                 kV5Nom,      kV5Reference1, kV5Telephone1};
  for (const OemCodePage page : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    TempDir dir;
    std::vector<std::string> oem(std::size(kFields));
    // Byte 0 is left out because it ends a text. At 24 bytes a text, (byte - 1) / 24 runs from 0
    // to 10, which needs exactly the eleven fields listed; the last gets the 15 bytes 241 to 255.
    // Each field listed is at least 24 wide, so nothing is cut.
    for (int byte = 1; byte <= 0xFF; ++byte) {
      oem[static_cast<std::size_t>(byte - 1) / 24] += static_cast<char>(byte);
    }
    Phonebook5Values values;
    for (std::size_t f = 0; f < std::size(kFields); ++f) {
      for (const char c : oem[f]) {
        // The fixture takes Windows-1252 and encodes it with the same page, so the phonebook holds
        // the intended bytes provided the two conversions are inverses.
        values[kFields[f]] +=
            static_cast<char>(CodePage::Oem(page).OemToAnsiChar(static_cast<unsigned char>(c)));
      }
    }
    const std::filesystem::path source = dir / "octets.DAN";
    testing::WritePhonebook5(source, {values}, {}, page);
    ScriptedUser user;
    ASSERT_EQ(RunPhonebookToDbf(source, user, testing::SystemOptions(page)).records, 1);
    const DbfImage image = ReadDbfImage(dir / "octets.DBF");
    for (std::size_t f = 0; f < std::size(kFields); ++f) {
      const std::string& value = image.Value(0, kV5Names[kFields[f]]);
      // Compares just the bytes put in, leaving the blank padding after them out.
      EXPECT_EQ(value.substr(0, oem[f].size()), oem[f]) << kV5Names[kFields[f]];
    }
  }
}

// A phonebook without records is still a successful transfer: the file is written, and the closing
// message counts 0.
TEST_F(PhonebookToDbf, EmptyPhonebookGivesHeaderAndDescriptorsOnly) {
  testing::WritePhonebook5(source_, {});
  ASSERT_EQ(RunPhonebookToDbf(source_, user_, testing::SystemOptions()).outcome,
            TransferOutcome::kTransferred);
  const DbfImage image = ReadDbfImage(output_);
  EXPECT_EQ(image.count, 0u);
  EXPECT_EQ(image.fileSize, 737u + 1);  // the end byte after the header
  EXPECT_EQ(user_.messages.at(0).text.substr(0, 2), "0 ");
}

// The format is checked before the existing output is considered. The user has no answer scripted,
// and the output must keep its three bytes.
TEST_F(PhonebookToDbf, UnrecognisedPhonebookIsToldBeforeAnyQuestion) {
  testing::WritePhonebook5(source_, {Phonebook5Values{}}, testing::LayoutOfVersion('4'));
  WriteBytes(output_, Bytes{1, 2, 3});  // no question about it: nothing is written

  const TransferResult result = RunPhonebookToDbf(source_, user_, testing::SystemOptions());

  EXPECT_EQ(result.outcome, TransferOutcome::kUnrecognised);
  EXPECT_EQ(ReadBytes(output_), (Bytes{1, 2, 3}));
  // The error comes first, then the same closing message as after a success, with a count of 0.
  ASSERT_EQ(user_.messages.size(), 2u);
  EXPECT_EQ(user_.messages[0].type, MessageType::kError);
  EXPECT_EQ(user_.messages[0].text, "L'annuaire n'est pas dans un format reconnu.");
  EXPECT_EQ(user_.messages[1].type, MessageType::kInformation);
  EXPECT_EQ(user_.messages[1].text,
            "0 fiches tranférées dans l'annuaire " + source_.string() + ".");
  // The listing also shows that no temporary file stays behind.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"CLIENTS.DAN", "CLIENTS.DBF"}));
}

TEST_F(PhonebookToDbf, DeclinedReplacementKeepsTheFileAndReportsZero) {
  testing::WritePhonebook3(source_, {Phonebook3Values{}});
  WriteBytes(output_, Bytes{1, 2, 3});
  // The one answer scripted, a refusal to overwrite.
  user_.answers = {false};
  const TransferResult result = RunPhonebookToDbf(source_, user_, testing::SystemOptions());
  EXPECT_EQ(result.outcome, TransferOutcome::kDeclined);
  ASSERT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].text,
            "Le fichier " + output_.string() + " existe déjà\r\nVoulez-vous l'écraser ?");
  EXPECT_EQ(ReadBytes(output_), (Bytes{1, 2, 3}));
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].text,
            "0 fiches tranférées dans l'annuaire " + source_.string() + ".");
}

// These failures are thrown as RuntimeError instead of being returned as an outcome. Each must
// leave the directory as it was and show no closing message.
TEST_F(PhonebookToDbf, BrokenOrSelfReplacingSourcesWriteNothing) {
  struct Case {
    const char* name;
    const char* sourceName;
    std::size_t cutTo;  // 0: whole file
    std::string expected;
  };
  // The header and the record take 768 bytes each: 767 is one short of the header, and 868 leaves
  // 100 bytes of the record. In the third case the source already bears the name its output would
  // get.
  const Case cases[] = {
      {"shorter than its header", "CLIENTS.DAN", 767, "Lecture au delà de la fin de fichier"},
      {"record past the end", "CLIENTS.DAN", 768 + 100, "Lecture au delà de la fin de fichier"},
      {"named as its output", "CLIENTS.DBF", 0, "serait le fichier source"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path source = dir / c.sourceName;
    testing::WritePhonebook5(source, {Phonebook5Values{}});
    if (c.cutTo != 0) testing::ShrinkSize(source, c.cutTo);
    // Taken after the cut, so that the later comparison is with the file the transfer was given.
    const Bytes before = ReadBytes(source);
    ScriptedUser user;
    try {
      (void)RunPhonebookToDbf(source, user, testing::SystemOptions());
      // Reached when the transfer returns without throwing.
      ADD_FAILURE() << c.name;
    } catch (const RuntimeError& error) {
      EXPECT_NE(error.text().find(c.expected), std::string::npos) << c.name << ": " << error.text();
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.sourceName}) << c.name;
    EXPECT_EQ(ReadBytes(source), before) << c.name;
    EXPECT_TRUE(user.messages.empty()) << c.name;
    // The busy state must be back at 0 even when the run ends in an exception.
    EXPECT_EQ(user.busyDepth, 0) << c.name;
  }
}

// An empty path ends the run before any work: one message asking for a source, no closing count,
// and no change of the busy state.
TEST_F(PhonebookToDbf, NoSourceShowsTheMessageAndNothingElse) {
  EXPECT_EQ(RunPhonebookToDbf({}, user_, testing::SystemOptions()).outcome,
            TransferOutcome::kNoSource);
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].text,
            "Saisissez un nom de fichier en appuyant sur le bouton Source.");
  EXPECT_EQ(user_.busyChanges, 0);
}

}  // namespace
}  // namespace morvil
