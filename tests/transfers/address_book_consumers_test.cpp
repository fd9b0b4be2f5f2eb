// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// The files of the address-book transfers as the programs people use read
// them: python3-vobject for the vCards, LibreOffice Calc for the CSV; and
// the vCards other programs wrote, read into a phonebook.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/text/codepage.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::A;
using testing::ScriptedUser;
using testing::TempDir;

// Runs the address-book transfers in both directions and checks the results from outside. Going
// out, a phonebook is written, transferred to a vCard or CSV file and read by a Python script,
// whose printed output must equal a text built from the same values or written out in the test.
// Coming in, a stored card is copied to a temporary directory and transferred, and the fields of
// the resulting phonebook are compared one by one.
const std::string kData = std::string(MORVIL_SOURCE_DIR) + "/tests/transfers/address_books";

// The status is the script's exit code, or -1 when it could not be started or did not exit
// normally. The output holds its error messages too, so a failed check can show them.
struct ConsumerRun {
  int status;
  std::string output;
};

// The arguments go to a shell unescaped: callers put paths in single quotes, so a path must not
// hold one itself. The first word picks what the script does: vobject, localc or csv.
ConsumerRun Consumer(const std::string& arguments) {
  const std::string command = std::string("'") + MORVIL_PYTHON + "' '" + kData +
                              "/read_with_consumers.py' " + arguments + " 2>&1";
  ConsumerRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // Closed only after reading to the end; otherwise a script with much output could still be
  // writing to the pipe.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Converts to UTF-8 last, so that the cut made by Read counts ANSI characters: an accented letter
// is one there but two bytes in UTF-8.
std::string U(AnsiView text) { return AnsiToUtf8(TrimBlanks(text)); }
// A value as the phonebook gives it back: 31 characters, the notes 63.
std::string Read(AnsiView text, std::size_t max = 31) { return U(text.substr(0, max)); }

// What vobject must find in the card of a version 5 record, in its sorted form.
std::string ExpectedCard(const Phonebook5Values& r, VcardVersion version) {
  std::vector<std::string> lines;
  const auto add = [&](const std::string& head, const std::string& value) {
    if (!value.empty()) lines.push_back(head + "=" + value);
  };
  const std::string family = U(r[kV5Nom]), given = U(r[kV5Prenom]), prefix = U(r[kV5Qualite]);
  // vCard 3.0 requires N, so it is expected even when empty, as "N=||||"; in 4.0 it is expected
  // only when a part of the name is there. The five places are family, given, additional, prefix
  // and suffix.
  if (version == VcardVersion::k30 || !family.empty() || !given.empty() || !prefix.empty()) {
    lines.push_back("N=" + family + "|" + given + "||" + prefix + "|");
  }
  std::string fn = given + (given.empty() || family.empty() ? "" : " ") + family;
  // Without a person the company names the card: the second record gets "FN=SANS PERSONNE", the
  // fourth its second company line. With none of these, "FN=" remains.
  if (fn.empty()) fn = !U(r[kV5Societe1]).empty() ? U(r[kV5Societe1]) : U(r[kV5Societe2]);
  lines.push_back("FN=" + fn);
  const std::string c1 = U(r[kV5Societe1]), c2 = U(r[kV5Societe2]);
  // A second line alone keeps the first place empty, as in "ORG=|X Y" further down.
  if (!c2.empty()) {
    add("ORG", c1 + "|" + c2);
  } else {
    add("ORG", c1);
  }
  const std::string a1 = U(r[kV5Adresse1]), a2 = U(r[kV5Adresse2]);
  // The doubled backslash is meant: the script prints a line break inside a value as a backslash
  // and an n, which keeps each property on one line.
  const std::string street = a1 + (a1.empty() || a2.empty() ? "" : "\\n") + a2;
  const std::string city = U(r[kV5Ville]), code = U(r[kV5Postal]), country = U(r[kV5Pays]);
  if (!street.empty() || !city.empty() || !code.empty() || !country.empty()) {
    // Seven places, of which the post office box, the extended address and the region stay empty.
    lines.push_back("ADR;TYPE=work=||" + street + "|" + city + "||" + code + "|" + country);
  }
  add("TEL;TYPE=work,voice", U(r[kV5Telephone1]));
  add("TEL;TYPE=voice", U(r[kV5Telephone2]));
  add("TEL;TYPE=fax", U(r[kV5Telecopie]));
  // Version 3.0 has a modem type for telephones and 4.0 has none, hence the property of our own.
  add(version == VcardVersion::k30 ? "TEL;TYPE=modem" : "X-MORVIL-MODEM", U(r[kV5Modem]));
  add("X-MORVIL-MINITEL", U(r[kV5Minitel]));
  for (int i = 0; i < 6; ++i) {
    // Relies on the six reference values having consecutive indices.
    add("X-MORVIL-REFERENCE" + std::to_string(i + 1), U(r[kV5Reference1 + i]));
  }
  // The first record's note has 67 characters. Its first 63 end with the blank after "à", which U
  // trims, so the final "télé" is not expected. The other values are taken uncut, so those given
  // in Records must fit their fields.
  add("NOTE", Read(r[kV5Notes], 63));
  // Sorted as whole lines, so the order in which the card holds its properties does not matter.
  std::sort(lines.begin(), lines.end());
  std::string out = "CARD\n";
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Each record is there for a case: every value filled, a company without a person, a first name
// alone, a second company line alone, and nothing at all.
std::vector<Phonebook5Values> Records() {
  std::vector<Phonebook5Values> records(5);
  Phonebook5Values& full = records[0];
  full[kV5Qualite] = A("Maître");
  full[kV5Prenom] = A("Anne-Sophie");
  full[kV5Nom] = A("Lefèvre-Duchâtel");
  // The comma here and the semicolon in the next value are separators in a vCard: left unescaped,
  // they would split the value when read back.
  full[kV5Societe1] = A("ÉTUDE NOTARIALE, SARL");
  full[kV5Societe2] = A("Successions; partages");
  full[kV5Adresse1] = A("8 bd Gambetta");
  full[kV5Adresse2] = "BP 114";
  full[kV5Postal] = "13001 CEDEX";
  full[kV5Ville] = "MARSEILLE";
  full[kV5Pays] = "France";
  full[kV5Telephone1] = "04 91 54 00 00";
  full[kV5Telephone2] = "06 91 54 00 00";
  full[kV5Telecopie] = "04 91 54 00 01";
  full[kV5Modem] = "04 91 54 00 02";
  full[kV5Minitel] = "3615 NOTAIRES";
  for (int i = 0; i < 6; ++i) full[kV5Reference1 + i] = A("Réf. ") + std::to_string(i) + ", bis";
  // Long enough to be folded, with accents at the folds.
  full[kV5Notes] = A("Ne rappeler qu'après 14 h ; éviter le lundi, préférer é-mail à télé");
  records[1][kV5Societe1] = "SANS PERSONNE";
  records[2][kV5Prenom] = A("Zoé");
  records[3][kV5Societe2] = A("Seconde ligne \\ barre");
  // records[4]: nothing at all.
  return records;
}

TEST(AddressBookConsumers, VobjectReadsEveryCardWeWriteWithTheSameValues) {
  TempDir dir;
  const std::vector<Phonebook5Values> records = Records();
  testing::WritePhonebook5(dir / "CLIENTS.DAN", records);
  for (const VcardVersion version : {VcardVersion::k40, VcardVersion::k30}) {
    SCOPED_TRACE(version == VcardVersion::k40 ? "4.0" : "3.0");
    ScriptedUser user;
    // A fresh user for each version, with one answer: a second question would fail the test.
    user.answers = {true};
    TransferOptions options = testing::SystemOptions();
    options.vcardVersion = version;
    // The count includes the empty record, which still gets a card. A fatal check, since without
    // the transfer there is no file worth reading.
    ASSERT_EQ(
        RunPhonebookToAddressBook(dir / "CLIENTS.DAN", AddressBookFormat::kVcard, user, options)
            .records,
        5);
    std::string expected;
    for (const Phonebook5Values& record : records) expected += ExpectedCard(record, version);
    const ConsumerRun run = Consumer("vobject '" + (dir / "CLIENTS.vcf").string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, expected);
  }
}

TEST(AddressBookConsumers, LibreOfficeOpensOurCsvWithItsAccents) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  TempDir dir;
  const std::vector<Phonebook5Values> records = Records();
  testing::WritePhonebook5(dir / "CLIENTS.DAN", records);
  // No answers are scripted, so any question during this transfer fails the test.
  ScriptedUser user;
  (void)RunPhonebookToAddressBook(dir / "CLIENTS.DAN", AddressBookFormat::kCsv, user,
                                  testing::SystemOptions());
  const ConsumerRun run =
      Consumer("localc '" + (dir / "CLIENTS.csv").string() + "' '" + dir.path().string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> rows;
  std::string header;
  // Cells are compared as the script prints them, separated by tabs.
  for (std::size_t i = 0; i < FieldMap::Captions().size(); ++i) {
    header += (i ? "\t" : "") + AnsiToUtf8(FieldMap::Captions()[i]);
  }
  // The header and the rows that hold something, as Calc shows them.
  std::string expected = header + "\n";
  // The value behind each CSV column, in the order of the captions; a column added or moved there
  // must be changed here too.
  constexpr std::size_t kItemValue[] = {
      kV5Qualite,    kV5Prenom,     kV5Nom,        kV5Societe1,   kV5Societe2,   kV5Adresse1,
      kV5Adresse2,   kV5Postal,     kV5Ville,      kV5Pays,       kV5Telephone1, kV5Telephone2,
      kV5Telecopie,  kV5Modem,      kV5Minitel,    kV5Reference1, kV5Reference2, kV5Reference3,
      kV5Reference4, kV5Reference5, kV5Reference6, kV5Notes};
  for (const Phonebook5Values& record : records) {
    std::vector<std::string> cells;
    for (const std::size_t v : kItemValue)
      cells.push_back(Read(record[v], v == kV5Notes ? 63 : 31));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    // Trailing empty cells are dropped but leading ones stay: the first-name-only record gives a
    // tab and then "Zoé", and the empty record gives no row.
    if (cells.empty()) continue;
    for (std::size_t i = 0; i < cells.size(); ++i) expected += (i ? "\t" : "") + cells[i];
    expected += "\n";
  }
  EXPECT_EQ(run.output, expected);
}

// A phonebook value holding control characters: a blank in the card and in
// the row, a run of them one blank, a line break written as each format
// writes one; the strict readers take both files.
TEST(AddressBookConsumers, ControlsOfAPhonebookReachNeitherTheCardNorTheRow) {
  TempDir dir;
  Phonebook5Values record;
  // Only the escape character turns into a blank; the "[31m" after it is ordinary text and stays,
  // giving "Du [31mpont".
  record[kV5Nom] = "Du\x1B[31mpont";
  record[kV5Prenom] = "Jean\x01\x02Paul";
  record[kV5Societe2] = "X\x7FY";
  // Split in two because a hexadecimal escape takes in every hex digit that follows: "\x0Bb" would
  // be read as one number. The same holds for the "d" of the town.
  record[kV5Adresse1] =
      "a\x0B"
      "b";
  record[kV5Ville] =
      "c\x0C"
      "d";
  // CR LF is one line break and a lone CR is another, so three lines are expected.
  record[kV5Notes] = "ligne 1\r\nligne 2\rligne 3";
  testing::WritePhonebook5(dir / "CTRL.DAN", {record});
  ScriptedUser user;
  // One user serves both transfers, with an answer for each; answers left over are not checked.
  user.answers = {true, true};
  ASSERT_EQ(RunPhonebookToAddressBook(dir / "CTRL.DAN", AddressBookFormat::kVcard, user,
                                      testing::SystemOptions())
                .records,
            1);
  ASSERT_EQ(RunPhonebookToAddressBook(dir / "CTRL.DAN", AddressBookFormat::kCsv, user,
                                      testing::SystemOptions())
                .records,
            1);
  for (const char* name : {"CTRL.vcf", "CTRL.csv"}) {
    const testing::Bytes bytes = testing::ReadBytes(dir / name);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char c = bytes[i];
      // CR and LF are accepted only as a pair, so a lone one fails, as does a tab. Bytes of
      // accented letters in UTF-8 are 0x80 or more and pass.
      const bool lineEnd = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
      const bool afterCr = c == '\n' && i > 0 && bytes[i - 1] == '\r';
      EXPECT_TRUE((c >= 0x20 && c != 0x7F) || lineEnd || afterCr)
          << name << " byte " << i << " is " << static_cast<int>(c);
    }
  }
  const ConsumerRun card = Consumer("vobject '" + (dir / "CTRL.vcf").string() + "'");
  EXPECT_EQ(card.status, 0) << card.output;
  EXPECT_EQ(card.output,
            "CARD\n"
            "ADR;TYPE=work=||a b|c d|||\n"
            "FN=Jean Paul Du [31mpont\n"
            "N=Du [31mpont|Jean Paul|||\n"
            "NOTE=ligne 1\\nligne 2\\nligne 3\n"
            "ORG=|X Y\n");
  const ConsumerRun rows = Consumer("csv '" + (dir / "CTRL.csv").string() + "'");
  EXPECT_EQ(rows.status, 0) << rows.output;
  // The header row is skipped and only the record's row is compared.
  const std::size_t second = rows.output.find('\n');
  ASSERT_NE(second, std::string::npos) << rows.output;
  // The town is the 9th column and the notes the 22nd, hence the thirteen tabs between them.
  EXPECT_EQ(rows.output.substr(second + 1),
            "\tJean Paul\tDu [31mpont\t\tX Y\ta b\t\t\tc d\t\t\t\t\t\t\t\t\t\t\t\t\t"
            "ligne 1\\nligne 2\\nligne 3\n");
}

// A text of the phonebook as its bytes say: OEM up to the first NUL, shown as UTF-8.
std::string Field(const fs::path& dan, int record, std::size_t value) {
  const RecordField field = kPhonebook5Fields[value];
  std::string text = testing::PhonebookText(dan, record, field.offset, field.width);
  auto* bytes = reinterpret_cast<unsigned char*>(text.data());
  // Converts in place, one byte for one byte, so the length holds. The code page is fixed at 850,
  // so the phonebook under test must have been written in it.
  CodePage::Oem(OemCodePage::kCp850).OemToAnsiBuff(bytes, bytes, text.size());
  return AnsiToUtf8(text);
}

struct Expected {
  std::size_t value;
  const char* text;  // UTF-8
};

// Values not listed must be empty, so a text that lands in the wrong field is caught there as well
// as where it is missing. In the second vobject record only the name is listed, and every other
// value is checked against "".
void ExpectRecord(const fs::path& dan, int record, const std::vector<Expected>& expected) {
  std::vector<bool> checked(kPhonebook5ValueCount, false);
  for (const Expected& e : expected) {
    EXPECT_EQ(Field(dan, record, e.value), e.text) << "record " << record << " value " << e.value;
    checked[e.value] = true;
  }
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    if (!checked[v]) {
      EXPECT_EQ(Field(dan, record, v), "") << "record " << record << " value " << v;
    }
  }
}

TEST(AddressBookConsumers, PhonebookFromTheCardsVobjectWrote) {
  TempDir dir;
  // Copied first because the transfer puts its phonebook beside the card, and the source tree must
  // stay as it is.
  fs::copy_file(kData + "/vobject-3.0.vcf", dir / "vobject.vcf");
  ScriptedUser user;
  // The user has no answers, so the transfer must go through without a question.
  ASSERT_EQ(RunVcardToPhonebook(dir / "vobject.vcf", user, testing::SystemOptions()).records, 2);
  ExpectRecord(dir / "vobject.DAN", 0,
               {{kV5Qualite, "Madame"},
                {kV5Prenom, "Hélène"},
                {kV5Nom, "Lefèvre"},
                {kV5Societe1, "SOCIÉTÉ GÉNÉRALE D'ÉTUDES"},
                {kV5Societe2, "Service, Achats"},
                {kV5Adresse1, "12 rue de l'Église"},
                {kV5Adresse2, "Bâtiment C"},
                {kV5Postal, "42000"},
                {kV5Ville, "SAINT-ÉTIENNE"},
                {kV5Pays, "France"},
                {kV5Telephone1, "04 77 00 00 01"},
                {kV5Telephone2, "06 00 00 00 03"},
                {kV5Telecopie, "04 77 00 00 02"},
                {kV5Notes, "Rappeler; après 14 h, au 2e étage"}});
  // No N of its own: the person is the FN.
  ExpectRecord(dir / "vobject.DAN", 1, {{kV5Nom, "Zoé Martin"}});
}

TEST(AddressBookConsumers, PhonebookFromAQuotedPrintableVersion21Card) {
  TempDir dir;
  fs::copy_file(kData + "/qp-2.1.vcf", dir / "qp.vcf");
  ScriptedUser user;
  ASSERT_EQ(RunVcardToPhonebook(dir / "qp.vcf", user, testing::SystemOptions()).records, 1);
  // Quoted-printable uses the equals sign as its escape, so the one in the notes shows that a
  // coded sign comes back as plain text.
  ExpectRecord(dir / "qp.DAN", 0,
               {{kV5Qualite, "M."},
                {kV5Prenom, "François"},
                {kV5Nom, "René"},
                {kV5Societe1, "CAFÉ DU CHÂTEAU"},
                {kV5Adresse1, "2 allée des Tilleuls"},
                {kV5Adresse2, "Résidence Les Pins"},
                {kV5Postal, "45000"},
                {kV5Ville, "ORLÉANS"},
                {kV5Pays, "France"},
                {kV5Telephone1, "02 38 00 00 01"},
                {kV5Telephone2, "02 38 00 00 02"},
                {kV5Telecopie, "02 38 00 00 03"},
                {kV5Notes, "Client fidèle = 20 ans"}});
}

}  // namespace
}  // namespace morvil
