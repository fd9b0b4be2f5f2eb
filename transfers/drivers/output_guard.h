// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"

namespace morvil {

// Refuses (RuntimeError) an output that would replace the very file being
// read: the rename at the end of the transfer would destroy the source.
void RefuseOutputOverSource(const std::filesystem::path& source,
                            const std::filesystem::path& output, fileio::FileSystem& fileSystem);

// For a new phonebook set: refuses a source that is its main
// file or one of the side files the new set deletes.
void RefusePhonebookSetOverSource(const std::filesystem::path& source, const OutputNames& set,
                                  fileio::FileSystem& fileSystem);

// Refuses an output that this same command wrote a moment ago for an
// earlier source (two sources of one name sent to one directory): replacing
// it would lose that source's records after telling they were transferred.
void RefuseOutputWrittenBefore(const std::vector<std::filesystem::path>& written,
                               const std::filesystem::path& output, fileio::FileSystem& fileSystem);

}  // namespace morvil
