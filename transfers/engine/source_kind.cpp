// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/source_kind.h"

#include <array>
#include <string>

#include "formats/files/fileio.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/ascii_case.h"

namespace morvil {

namespace {

std::string LowerExtension(const std::filesystem::path& source) {
  // In ASCII, never through the locale: a Turkish one lowers 'I' otherwise.
  return AsciiLowered(source.extension().string());
}

}  // namespace

bool IsCsvSource(const std::filesystem::path& source) { return LowerExtension(source) == ".csv"; }

bool IsVcardSource(const std::filesystem::path& source) {
  const std::string extension = LowerExtension(source);
  return extension == ".vcf" || extension == ".vcard";
}

SourceKind SourceKindOf(const std::filesystem::path& source, fileio::FileSystem& fileSystem) {
  // The vCard reader tells a missing or unreadable file itself.
  if (IsVcardSource(source)) return SourceKind::kVcard;
  fileio::InputFile file = fileio::InputFile::Open(source, fileSystem);
  if (IsCsvSource(source)) {
    file.Close();
    return SourceKind::kCsv;
  }
  std::array<unsigned char, kPhonebookHeaderSize> header{};
  const bool whole = file.ReadAt(0, header.data(), header.size()) == header.size();
  file.Close();
  // Shorter than a header: perhaps a small dBase file.
  return whole && PhonebookVersionOf(header) != 0 ? SourceKind::kPhonebook : SourceKind::kDbase;
}

}  // namespace morvil
