// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/dbase_sink.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "transfers/drivers/report_builder.h"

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
  [[nodiscard]] bool Next(TransferRecord&, RecordContext&) override { return false; }

 private:
  RecordLayout layout_;
  std::filesystem::path path_;
};

// Field texts as a phonebook holds them, in its page: upper bytes at every
// place, blanks around, a text cut by its byte 0 with an older writer's
// bytes after it, a postcode longer than the dBase field, blanks only.
std::vector<std::string> FieldTexts() {
  std::vector<std::string> texts = {
      "Martin",
      "  Soci\x82t\x82 Martin et fils  ",
      std::string("Dupont\0OLD", 10),
      "12345678901234",
      "   ",
      "",
      "\xDA\xC4\xBF \xB0\xB2\xDB\xFE \x01\x7F",
  };
  for (int at = 0; at < 31; at += 3) {
    std::string text(31, 'a');
    text[at] = static_cast<char>(0x80 + at * 4);
    text[30 - at] = static_cast<char>(0xFF - at);
    texts.push_back(text);
  }
  return texts;
}

// Both forms of each record into their own dBase file.
template <std::size_t N>
void ExpectBothFormsAlike(RecordLayout layout, OemCodePage which) {
  const CodePage& page = CodePage::Oem(which);
  const std::vector<std::string> texts = FieldTexts();
  TempDir dir;
  const OutputNames asTextsNames = OutputNames::Dbf(dir / "TEXTES");
  const OutputNames asBytesNames = OutputNames::Dbf(dir / "OCTETS");
  DbaseSink asTexts(asTextsNames, which, fileio::SystemFileSystem());
  DbaseSink asBytes(asBytesNames, which, fileio::SystemFileSystem());
  const LayoutSource source(layout);
  ScriptedUser user;
  TransferReport textsReport;
  TransferReport bytesReport;
  ReportBuilder textsBuilder{textsReport, 1000, which};
  ReportBuilder bytesBuilder{bytesReport, 1000, which};
  RecordContext textsContext{user, textsBuilder};
  RecordContext bytesContext{user, bytesBuilder};
  for (DbaseSink* sink : {&asTexts, &asBytes}) {
    sink->Begin(source);
    sink->Create();
  }
  TransferRecord record;
  record.layout = layout;
  std::array<std::string, N> fields;
  for (std::size_t r = 0; r < texts.size(); ++r) {
    record.number = static_cast<std::int32_t>(r + 1);
    for (std::size_t i = 0; i < N; ++i) {
      // Each field a different text of the list, so that records differ.
      fields[i] = texts[(r + i) % texts.size()];
      // Names and companies blank together now and then.
      if (r % 5 == 4) fields[i] = "  ";
      std::array<unsigned char, 64> ansi{};
      const std::size_t n = page.OemToAnsiUpToNul(
          reinterpret_cast<const unsigned char*>(fields[i].data()), ansi.data(), fields[i].size());
      const std::string text(reinterpret_cast<const char*>(ansi.data()), n);
      if constexpr (N == kPhonebook5ValueCount) {
        record.fields5[i] = text;
        record.bytes5[i] = fields[i];
      } else {
        record.fields3[i] = text;
        record.bytes3[i] = fields[i];
      }
    }
    record.text = RecordText::kWindows1252;
    asTexts.Prepare(record, textsContext);
    asTexts.Write();
    record.text = RecordText::kPageBytes;
    asBytes.Prepare(record, bytesContext);
    asBytes.Write();
  }
  asTexts.Commit();
  asBytes.Commit();
  EXPECT_EQ(ReadBytes(asBytesNames.main()), ReadBytes(asTextsNames.main()));
  textsBuilder.Finish();
  bytesBuilder.Finish();
  ASSERT_EQ(bytesReport.changes.size(), textsReport.changes.size());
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

TEST(DbaseSinkTest, APhonebooksOwnBytesWriteWhatItsRecordTextsWrite) {
  for (const OemCodePage which : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    ExpectBothFormsAlike<kPhonebook5ValueCount>(RecordLayout::kFields5, which);
    ExpectBothFormsAlike<kPhonebook3ValueCount>(RecordLayout::kFields3, which);
  }
}

}  // namespace
}  // namespace morvil
