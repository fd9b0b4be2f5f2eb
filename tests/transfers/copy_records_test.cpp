// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The one record loop every transfer goes through: what the sink gets, what
// the progress shows, how a stop and a source shorter than its count end
// it, and the dry run's sink that writes nothing.

#include "transfers/engine/record_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "tests/support/scripted_user.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/engine/record_sink.h"
#include "transfers/engine/record_source.h"

namespace morvil {
namespace {

using testing::ScriptedUser;

// Records named by their NOM; those marked are read and left out.
class ListSource final : public RecordSource {
 public:
  struct Entry {
    const char* name;
    bool leftOut;
  };
  // The count is given apart from the entries so that a test can announce more records than Next
  // delivers, as a source that runs short does.
  ListSource(std::vector<Entry> entries, std::int32_t counted)
      : entries_(std::move(entries)), counted_(counted) {}
  void Open(std::uint64_t, TransferUser&) override {}
  [[nodiscard]] std::int32_t Count() const override { return counted_; }
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  [[nodiscard]] bool Next(TransferRecord& record, RecordContext&) override {
    if (next_ >= entries_.size()) return false;
    const Entry& entry = entries_[next_++];
    // next_ has already moved past the entry, so numbers start at 1: the first entry, at index 0,
    // is record 1. A record left out uses up its number too.
    record.number = static_cast<std::int32_t>(next_);
    record.leftOut = entry.leftOut;
    record.fields5[kV5Nom] = entry.name;
    return true;
  }

 private:
  std::filesystem::path path_ = "LISTE.DAN";
  std::vector<Entry> entries_;
  std::int32_t counted_;
  std::size_t next_ = 0;
};

// Keeps what it was asked to do, in order.
class JournalSink final : public RecordSink {
 public:
  std::vector<std::string> journal;
  void Begin(const RecordSource&) override { journal.emplace_back("begin"); }
  void Create() override { journal.emplace_back("create"); }
  void Prepare(const TransferRecord& record, RecordContext&) override {
    // Write gets no record, so the text made here is kept for it. The "write" line of the journal
    // thus tells which record was prepared last, and a write out of step with its Prepare shows.
    prepared_ = std::to_string(record.number) + ":" + std::string(record.fields5[kV5Nom]);
    journal.push_back("prepare " + prepared_);
  }
  void Write() override { journal.push_back("write " + prepared_); }
  void Commit() override { journal.emplace_back("commit"); }

 private:
  std::string prepared_;
};

// The order of the members matters, since they are built as they stand: the builder is made from
// the report, and the context from the user and the builder. A member moved above one it is made
// from would use it before it is built.
struct LoopRun {
  ScriptedUser user;
  TransferReport report;
  ReportBuilder builder{report, 0, OemCodePage::kCp850};
  RecordContext context{user, builder};
};

// B and D are left out of the four, so the loop returns 2 and the sink hears of records 1 and 3
// alone, while the progress runs through 1, 2, 3 and 4. Begin, Create and Commit are missing from
// the journal because the loop leaves them to its caller.
TEST(CopyRecords, EveryRecordIsPreparedThenWrittenSaveThoseLeftOutWhichStillAdvanceTheMeter) {
  ListSource source({{"A", false}, {"B", true}, {"C", false}, {"D", true}}, 4);
  JournalSink sink;
  LoopRun run;
  EXPECT_EQ(CopyRecords(source, sink, run.context), 2);
  EXPECT_EQ(sink.journal,
            (std::vector<std::string>{"prepare 1:A", "write 1:A", "prepare 3:C", "write 3:C"}));
  EXPECT_EQ(run.user.progressTotal, 4);
  EXPECT_EQ(run.user.progress, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(CopyRecords, EndsBeforeTheRecordAStopWasAskedForOrThatTheSourceLacks) {
  struct Case {
    const char* name;
    std::int32_t counted;  // what the source told
    // Record numbers start at 1, so the 0 of the last case matches no record and that loop ends
    // for want of records alone.
    std::int32_t stopBefore;
    int code;
    // Records that went through both Prepare and Write before the loop ended.
    std::size_t written;
    bool namesTheSource;
  };
  const Case cases[] = {
      {"stop before the third record", 3, 3, kStopped, 2, false},
      {"stop before the first record", 3, 1, kStopped, 0, false},
      {"a source holding fewer records than it counted", 5, 0, kReadBeyondEnd, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListSource source({{"A", false}, {"B", false}, {"C", false}}, c.counted);
    JournalSink sink;
    LoopRun run;
    run.user.stopBefore = c.stopBefore;
    try {
      (void)CopyRecords(source, sink, run.context);
      // A normal return would tell the caller that the copy is whole and may be committed, so both
      // endings have to throw.
      ADD_FAILURE() << "the loop ended as if whole";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.file(), c.namesTheSource ? DisplayPath("LISTE.DAN") : "");
    }
    // Each record leaves two lines in the journal. A stop before the third record leaves two
    // records, hence 4 lines, and a stop before the first leaves none.
    EXPECT_EQ(sink.journal.size(), 2 * c.written);
    for (const std::string& step : sink.journal) EXPECT_NE(step, "commit");
  }
}

TEST(CopyRecords, TheDryRunPreparesEveryRecordAndNeverCreatesWritesOrCommits) {
  ListSource source({{"A", false}, {"B", false}}, 2);
  JournalSink target;
  // The wrapper passes Begin and Prepare on to the target and keeps Create, Write and Commit to
  // itself. The loop runs as for a real transfer and still counts 2 records.
  DryRunSink dryRun(target);
  LoopRun run;
  dryRun.Begin(source);
  dryRun.Create();
  EXPECT_EQ(CopyRecords(source, dryRun, run.context), 2);
  dryRun.Commit();
  EXPECT_EQ(target.journal, (std::vector<std::string>{"begin", "prepare 1:A", "prepare 2:B"}));
}

}  // namespace
}  // namespace morvil
