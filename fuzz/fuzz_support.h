// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// What the fuzz targets share: a scratch directory of their own, file helpers,
// a user that always answers yes, and the check that turns a broken promise
// into a crash libFuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "transfers/engine/transfer_user.h"

namespace morvil::fuzz {

using Bytes = std::vector<unsigned char>;

// A directory private to this process (under $TMPDIR when it is set, else in
// /dev/shm when there is one, so that millions of runs never touch a disk),
// removed when the process ends; after a crash or a kill, by the next run.
[[nodiscard]] const std::filesystem::path& ScratchDir();
// Empties the scratch directory: every run starts from nothing.
void ClearScratch();

void WriteFile(const std::filesystem::path& path, const unsigned char* data, std::size_t size);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
// The whole file; an empty result for a missing file.
[[nodiscard]] Bytes ReadFile(const std::filesystem::path& path);
[[nodiscard]] bool Exists(const std::filesystem::path& path);
// Entries of `dir` left by an output that was never committed.
[[nodiscard]] std::vector<std::string> TemporaryFiles(const std::filesystem::path& dir);

// A dBase input may carry its memo file: the bytes after the first tag go
// beside the dBase file, as .DBT after kMemoTagDbt and as .FPT after
// kMemoTagFpt; after kMemoDirTagDbt or kMemoDirTagFpt that name is an empty
// directory instead, and the bytes after the tag are dropped. Before the memo
// tag (or the end), the bytes after kCpgTag are a .CPG beside the dBase file.
// Without a tag the whole input is the dBase file.
inline constexpr std::string_view kMemoTagDbt = "#MEMO:D#";
inline constexpr std::string_view kMemoTagFpt = "#MEMO:F#";
inline constexpr std::string_view kMemoDirTagDbt = "#MEMO:D/#";
inline constexpr std::string_view kMemoDirTagFpt = "#MEMO:F/#";
inline constexpr std::string_view kCpgTag = "#CPG#";
struct DbfInput {
  Bytes dbf;
  Bytes memo;
  std::string memoExtension;  // ".DBT", ".FPT", or empty for no memo file
  bool memoIsDirectory = false;
  bool hasCpg = false;
  Bytes cpg;
};
[[nodiscard]] DbfInput SplitDbfInput(const unsigned char* data, std::size_t size);
// Writes the dBase file at `path` and its memo and .CPG files beside it, if any.
void WriteDbfInput(const std::filesystem::path& path, const DbfInput& input);
// Aborts unless the files WriteDbfInput wrote are still as they were.
void CheckDbfInputUnchanged(const std::filesystem::path& path, const DbfInput& input,
                            const char* what);
// The input that SplitDbfInput splits into these two files.
[[nodiscard]] Bytes JoinDbfInput(const Bytes& dbf, std::string_view tag, const Bytes& memo);
// A dBase file followed by the .CPG that SplitDbfInput puts beside it; a memo
// tag may follow.
[[nodiscard]] Bytes WithCpg(const Bytes& dbf, std::string_view cpg);

// Aborts with `what` when `condition` is false: the input then stays in the
// fuzzer's findings like any crash.
void Check(bool condition, const char* what);
void Check(bool condition, const std::string& what);

// Replaces every output it is asked about and keeps what it was told.
class YesUser : public TransferUser {
 public:
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(MessageType type, const std::string& text) override;
  void WarnRecord(std::int32_t recordNumber, const std::string& caption,
                  const std::string& text) override;
  void ShowProgress(std::int32_t total) override;
  void SetProgress(std::int32_t completed) override;
  void SetBusy(bool busy) override;

  int questions = 0;
  std::vector<std::string> errors;  // texts of the error messages
  std::int32_t progressTotal = -1;
  std::int32_t lastProgress = 0;
  int busyDepth = 0;
};

}  // namespace morvil::fuzz
