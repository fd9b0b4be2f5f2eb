// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <array>

#include "transfers/drivers/messages.h"
#include "transfers/drivers/phonebook_dbf_fields.h"
#include "transfers/drivers/phonebook_source.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/transfers.h"

namespace morvil {

namespace {

template <std::size_t N>
struct PutSameNames {
  const std::array<DbfFieldDef, N>& fields;
  ReportBuilder& report;
  template <typename Values>
  void operator()(DbfFile& dbf, std::int32_t record, const Values& values) const {
    for (std::size_t f = 0; f < N; ++f) {
      const AnsiView value = values[fields[f].value];
      dbf.PutField(static_cast<int>(f + 1), value);
      // PutField was given the whole value; the prefix taken here serves the report alone. Being
      // longer than the field is not enough for an entry: LostCharacters must also find that the
      // shortening lost something.
      if (value.size() > fields[f].length) {
        const AnsiView kept = value.substr(0, fields[f].length);
        if (LostCharacters(value, kept)) {
          report.Cut(record, f, fields[f].name, fields[f].length, value, kept);
        }
      }
    }
    if (IsWithoutName(values)) report.WithoutName(record);
  }
};

}  // namespace

TransferResult RunPhonebookToDbf(const std::filesystem::path& source, TransferUser& user,
                                 const TransferOptions& options) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return {};
  }
  TransferReport report;
  ReportBuilder builder(report, options.changeLimit, options.page);
  TransferResult result = RunFromPhonebook(
      source, CheckedOutputPlan(source, SourceKind::kPhonebook, SinkKind::kDbase, options).names,
      user, options, kPhonebook3DbfFields, kPhonebook5DbfFields,
      PutSameNames<13>{kPhonebook3DbfFields, builder},
      PutSameNames<22>{kPhonebook5DbfFields, builder});
  // The builder works on `report`, so it has to finish before the report is moved into the result.
  builder.Finish();
  result.report = std::move(report);
  // Only a dry run that went through ends without a message; a declined replacement or an
  // unrecognised phonebook still gets the closing one.
  if (options.dryRun && result.outcome == TransferOutcome::kTransferred) return result;
  user.ShowMessage(MessageType::kInformation, PhonebookToDbfClosingMessage(result.records, source));
  result.closingMessageShown = true;
  return result;
}

}  // namespace morvil
