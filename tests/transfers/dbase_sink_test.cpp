// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/dbase_sink.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/engine/winphone_sink.h"

namespace morvil {
namespace {

using testing::ReadBytes;
using testing::ScriptedUser;
using testing::TempDir;

// A source that only says which fields its records have.
class LayoutSource final : public RecordSource {
 public:
  explicit LayoutSource(RecordLayout layout) : layout_(layout) {}
  void Open(std::uint64_t, TransferUser&) override {}
  [[nodiscard]] RecordLayout Layout() const override { return layout_; }
  [[nodiscard]] std::int32_t Count() const override { return 0; }
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  // No record comes from here. The test fills its records itself and hands them to the sinks,
  // which see this source only in Begin.
  [[nodiscard]] bool Next(TransferRecord&, RecordContext&) override { return false; }

 private:
  RecordLayout layout_;
  std::filesystem::path path_;
};

// Field texts as a phonebook holds them, in its page: upper bytes at every
// place, blanks around, a text cut by its byte 0 with an older writer's
// bytes after it, a postcode longer than the dBase field, blanks only.
std::vector<std::string> FieldTexts() {
  // The text with a byte 0 inside needs its length spelled out, 6 + 1 + 3 = 10 bytes: built from
  // the literal alone, the string would end at "Dupont" and the bytes behind the 0 would go
  // untested.
  std::vector<std::string> texts = {
      "Martin",
      "  Soci\x82t\x82 Martin et fils  ",
      std::string("Dupont\0OLD", 10),
      "12345678901234",
      "   ",
      "",
      "\xDA\xC4\xBF \xB0\xB2\xDB\xFE \x01\x7F",
  };
  // Eleven texts of 31 bytes, each with one upper byte counted from the front and one from the
  // back. For at = 0 these are 0x80 in the first place and 0xFF in the last; for at = 15 both fall
  // on the same place and the second stays. The highest value of the first, 0x80 + 30 * 4 = 0xF8,
  // still fits a byte.
  for (int at = 0; at < 31; at += 3) {
    std::string text(31, 'a');
    text[at] = static_cast<char>(0x80 + at * 4);
    text[30 - at] = static_cast<char>(0xFF - at);
    texts.push_back(text);
  }
  return texts;
}

// The dBase files a phonebook is written to.
enum class Target { kDbase, kWinPhone, kWinPhoneSecondLine };

std::unique_ptr<RecordSink> MakeSink(Target target, const OutputNames& names, OemCodePage which) {
  if (target == Target::kDbase) {
    return std::make_unique<DbaseSink>(names, which, fileio::SystemFileSystem());
  }
  return std::make_unique<WinPhoneSink>(names, which, fileio::SystemFileSystem(),
                                        target == Target::kWinPhoneSecondLine);
}

// Both forms of each record into their own dBase file.
template <std::size_t N>
void ExpectBothFormsAlike(Target target, RecordLayout layout, OemCodePage which) {
  // One sink gets the fields converted to Windows-1252, the other the same fields as raw bytes of
  // the page. No expected file is written down: the two outputs, their warnings and their reports
  // are held against each other.
  const CodePage& page = CodePage::Oem(which);
  const std::vector<std::string> texts = FieldTexts();
  TempDir dir;
  // Two base names in one directory keep the two outputs apart.
  const OutputNames asTextsNames = OutputNames::Dbf(dir / "TEXTES");
  const OutputNames asBytesNames = OutputNames::Dbf(dir / "OCTETS");
  const std::unique_ptr<RecordSink> textsSink = MakeSink(target, asTextsNames, which);
  const std::unique_ptr<RecordSink> bytesSink = MakeSink(target, asBytesNames, which);
  RecordSink& asTexts = *textsSink;
  RecordSink& asBytes = *bytesSink;
  const LayoutSource source(layout);
  ScriptedUser textsUser;
  ScriptedUser bytesUser;
  TransferReport textsReport;
  TransferReport bytesReport;
  ReportBuilder textsBuilder{textsReport, 1000, which};
  ReportBuilder bytesBuilder{bytesReport, 1000, which};
  RecordContext textsContext{textsUser, textsBuilder};
  RecordContext bytesContext{bytesUser, bytesBuilder};
  for (RecordSink* sink : {&asTexts, &asBytes}) {
    sink->Begin(source);
    sink->Create();
  }
  TransferRecord record;
  record.layout = layout;
  std::array<std::string, N> fields;
  // There are 7 + 11 = 18 texts, hence 18 records. Record r starts its fields at text r, and the
  // index wraps round, so over the loop each field meets each text, save where the blank and empty
  // records below replace it.
  for (std::size_t r = 0; r < texts.size(); ++r) {
    record.number = static_cast<std::int32_t>(r + 1);
    for (std::size_t i = 0; i < N; ++i) {
      // Each field a different text of the list, so that records differ.
      fields[i] = texts[(r + i) % texts.size()];
      // Names and companies blank or empty together now and then: WinPhone
      // takes a name of blanks for a name.
      if (r % 10 == 4) fields[i] = "  ";
      // With 18 records, r = 4 and r = 14 have blanks in all fields and r = 9 has them all empty.
      // These give the report its records without a name, which the last check counts on.
      if (r % 10 == 9) fields[i].clear();
      std::array<unsigned char, 64> ansi{};
      // The conversion ends at a byte 0, so the text form of "Dupont\0OLD" is "Dupont", while the
      // bytes form below keeps all ten bytes. The sink that reads the bytes has to make the same
      // cut by itself for the files to agree.
      const std::size_t n = page.OemToAnsiUpToNul(
          reinterpret_cast<const unsigned char*>(fields[i].data()), ansi.data(), fields[i].size());
      const std::string text(reinterpret_cast<const char*>(ansi.data()), n);
      // N picks which pair of arrays is filled, while the layout set on the record tells the sink
      // which it has. The caller must pass the two in agreement.
      if constexpr (N == kPhonebook5ValueCount) {
        record.fields5[i] = text;
        record.bytes5[i] = fields[i];
      } else {
        record.fields3[i] = text;
        record.bytes3[i] = fields[i];
      }
    }
    // One record carries both forms, and this value tells the sink which to read. It therefore has
    // to change before each Prepare.
    record.text = RecordText::kWindows1252;
    asTexts.Prepare(record, textsContext);
    asTexts.Write();
    record.text = RecordText::kPageBytes;
    asBytes.Prepare(record, bytesContext);
    asBytes.Write();
  }
  // Both files are compared only after their Commit, when the sinks have finished them.
  asTexts.Commit();
  asBytes.Commit();
  EXPECT_EQ(ReadBytes(asBytesNames.main()), ReadBytes(asTextsNames.main()));
  // The builders are finished before the comparison, so that whatever they add to the warnings or
  // the report at the end is compared too.
  textsBuilder.Finish();
  bytesBuilder.Finish();
  // A difference in length ends the check here, because the loop below uses one index for both
  // lists.
  ASSERT_EQ(bytesUser.warnings.size(), textsUser.warnings.size());
  for (std::size_t w = 0; w < textsUser.warnings.size(); ++w) {
    EXPECT_EQ(bytesUser.warnings[w].recordNumber, textsUser.warnings[w].recordNumber) << w;
    EXPECT_EQ(bytesUser.warnings[w].text, textsUser.warnings[w].text) << w;
  }
  ASSERT_EQ(bytesReport.changes.size(), textsReport.changes.size());
  // Two empty reports would agree as well. This makes sure that the texts did cause changes to
  // compare.
  EXPECT_FALSE(textsReport.changes.empty());
  for (std::size_t c = 0; c < textsReport.changes.size(); ++c) {
    const TransferReport::Change& want = textsReport.changes[c];
    const TransferReport::Change& got = bytesReport.changes[c];
    EXPECT_EQ(got.kind, want.kind) << c;
    EXPECT_EQ(got.record, want.record) << c;
    EXPECT_EQ(got.field, want.field) << c;
    EXPECT_EQ(got.before, want.before) << c;
    EXPECT_EQ(got.after, want.after) << c;
  }
  EXPECT_EQ(bytesReport.recordsWithoutName, textsReport.recordsWithoutName);
  EXPECT_GT(textsReport.recordsWithoutName, 0);
}

// Three targets, two pages and two layouts make twelve comparisons, each in a directory of its
// own.
TEST(DbaseSinksTest, APhonebooksOwnBytesWriteWhatItsRecordTextsWrite) {
  for (const Target target : {Target::kDbase, Target::kWinPhone, Target::kWinPhoneSecondLine}) {
    for (const OemCodePage which : {OemCodePage::kCp850, OemCodePage::kCp437}) {
      SCOPED_TRACE(::testing::Message() << "target " << static_cast<int>(target) << ", page "
                                        << static_cast<int>(which));
      ExpectBothFormsAlike<kPhonebook5ValueCount>(target, RecordLayout::kFields5, which);
      ExpectBothFormsAlike<kPhonebook3ValueCount>(target, RecordLayout::kFields3, which);
    }
  }
}

}  // namespace
}  // namespace morvil
