// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/file_description.h"

#include <algorithm>
#include <array>

#include "formats/dbase/dbf.h"
#include "formats/dbase/dbf_header_kind.h"
#include "formats/dbase/dbf_layout.h"
#include "formats/dbase/dbf_memo.h"
#include "formats/dbase/dbf_variant.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook.h"
#include "formats/phonebook/phonebook_layout.h"

namespace morvil {

namespace {

void DescribePhonebook(const std::filesystem::path& file, OemCodePage page,
                       fileio::FileSystem& fileSystem, FileDescription& out) {
  OpenedPhonebook opened = OpenPhonebook(file, page, fileSystem);
  if (!opened.Recognised()) return;
  PhonebookFile& phonebook =
      opened.v3 ? static_cast<PhonebookFile&>(*opened.v3) : static_cast<PhonebookFile&>(*opened.v5);
  out.kind = FileDescription::Kind::kPhonebook;
  out.phonebookVersion = opened.v3 ? 3 : 5;
  out.phonebookRecords = phonebook.Count();
  out.dataOffset = phonebook.DataOffset();
  out.recordSize = phonebook.RecordSize();
  phonebook.Close();
}

void DescribeDbf(const std::filesystem::path& file, OemCodePage page,
                 const std::optional<TextPage>& sourcePage, fileio::FileSystem& fileSystem,
                 FileDescription& out) {
  DbfFile dbf(page, fileSystem);
  dbf.Init(file);
  dbf.ChoosePage(sourcePage);
  dbf.Open();
  out.kind = FileDescription::Kind::kDbase;
  out.versionByte = dbf.VersionByte();
  out.variant = DialectName(dbf.Dialect());
  out.dbfRecords = static_cast<std::uint32_t>(dbf.RecordCount());
  out.headerLength = dbf.HeaderLength();
  out.recordLength = dbf.RecordLength();
  out.page = dbf.Page().page.name();
  out.pageOrigin = DescribeOrigin(dbf.Page());
  out.pageOriginShown = ShownOrigin(dbf.Page());
  out.pageOriginId = OriginId(dbf.Page().origin);
  if (dbf.Page().runnerUp) out.pageRunnerUp = dbf.Page().runnerUp->name();
  out.pageSureness = dbf.Page().sureness;
  if (dbf.Page().overruled) out.pageOverruled = dbf.Page().overruled->name();
  out.pageWarnings = dbf.Page().warnings;
  for (int k = 1; k <= dbf.FieldCount(); ++k) {
    out.fields.push_back(
        {dbf.FieldName(k), dbf.FieldType(k), dbf.FieldLength(k), dbf.FieldDecimals(k)});
  }
  out.hasMemoFields = dbf.HasMemoFields();
  if (out.hasMemoFields) out.memoFile = MemoFile::Find(file, dbf.Dialect(), fileSystem);
  const fileio::InputFile input = fileio::InputFile::Open(file, fileSystem);
  const std::int64_t size = input.Size();
  // The date of the last update, years counted from 1900.
  std::array<unsigned char, 3> date{};
  input.ReadExactAt(kDbfYearOffset, date.data(), date.size());
  out.updated = {1900 + date[0], date[1], date[2]};
  const std::int64_t held =
      dbf.RecordLength() > 0
          ? std::max<std::int64_t>(0, size - dbf.HeaderLength()) / dbf.RecordLength()
          : 0;
  // A header counting more records than the file holds is refused as the
  // transfers refuse it, naming the file.
  if (held < out.dbfRecords) throw input.Truncated();
  for (std::int64_t r = 0; r < out.dbfRecords; ++r) {
    if (dbf.IsDeleted(static_cast<std::int32_t>(r))) ++out.deletedRecords;
  }
  dbf.Close();
}

}  // namespace

FileDescription DescribeFile(const std::filesystem::path& file, OemCodePage page,
                             const std::optional<TextPage>& sourcePage,
                             fileio::FileSystem& fileSystem) {
  // The kind is decided from the first bytes, so that a damaged file of a
  // known kind is told by its reader's error, naming it, and only a file of
  // no known kind is "unrecognised". A missing or unreadable file is told as
  // such by the opening.
  FileDescription out;
  std::array<unsigned char, kPhonebookHeaderSize> header{};
  DbfHeaderKind dbfKind = DbfHeaderKind::kNone;
  {
    const fileio::InputFile input = fileio::InputFile::Open(file, fileSystem);
    const std::size_t got = input.ReadAt(0, header.data(), header.size());
    if (got == header.size() && PhonebookVersionOf(header) != 0) {
      DescribePhonebook(file, page, fileSystem, out);
      return out;
    }
    dbfKind = DbfHeaderKindOf(header.data(), std::min(got, kDbfHeaderSize), input);
  }
  if (dbfKind != DbfHeaderKind::kNone) DescribeDbf(file, page, sourcePage, fileSystem, out);
  return out;
}

}  // namespace morvil
