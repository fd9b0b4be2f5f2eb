// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "fuzz/fuzz_support.h"

#include <algorithm>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/support/process_dir.h"

namespace morvil::fuzz {

namespace {

// $TMPDIR when it is set (the test suite's own place), else memory.
std::filesystem::path ScratchBase() {
  // An empty TMPDIR counts as unset, since an empty path would put the scratch directory relative
  // to wherever the process happens to run.
  if (const char* chosen = std::getenv("TMPDIR"); chosen != nullptr && *chosen != '\0') {
    return chosen;
  }
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  // Being a directory is not enough: the process must also be able to write there, or the system's
  // temporary directory is taken. The error_code form answers false for a missing /dev/shm instead
  // of throwing.
  if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}

// The process's scratch directory, removed when the process ends normally.
// One that ends otherwise leaves it to the next run, which removes it.
class Scratch {
 public:
  Scratch() : path_(testing::MakeProcessDirectory(ScratchBase(), "morvil-fuzz")) {}
  ~Scratch() { Remove(); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  void Remove() noexcept { testing::RemoveDirectoryTree(path_); }

 private:
  std::filesystem::path path_;
};

// The directory is made on the first call and the same one is returned from then on. As a local
// static it is destroyed at normal exit, which removes the tree.
Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

const std::filesystem::path& ScratchDir() { return TheScratch().path(); }

void ClearScratch() {
  std::error_code ec;
  // Only the entries go, not the directory, so the path that ScratchDir() returns stays usable
  // after the call.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void WriteFile(const std::filesystem::path& path, const unsigned char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes what the stream still buffers, so a full disk shows up in the stream's state.
  // The check has to come after it.
  out.close();
  Check(static_cast<bool>(out), "the scratch file could not be written");
}

// The earliest memo tag cuts the input first, then the first .CPG tag cuts the part before it. For
// example "AB#CPG#UTF-8#MEMO:D#xy" gives dbf "AB", cpg "UTF-8", memo "xy" and the extension
// ".DBT".
DbfInput SplitDbfInput(const unsigned char* data, std::size_t size) {
  DbfInput input;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // npos is the largest size_t, so a tag that is found always compares below it and one that is
  // missing never does. No two tags can tie at one position, as none is the beginning of another.
  std::size_t at = std::string_view::npos;
  std::string_view tag;
  for (const std::string_view candidate :
       {kMemoTagDbt, kMemoTagFpt, kMemoDirTagDbt, kMemoDirTagFpt}) {
    const std::size_t found = all.find(candidate);
    if (found < at) {
      at = found;
      tag = candidate;
    }
  }
  // With no memo tag, substr(0, npos) is the whole input. A .CPG tag that stands after the memo
  // tag is not looked for: it is part of the memo's bytes.
  const std::string_view head = all.substr(0, at);
  const std::size_t cpgAt = head.find(kCpgTag);
  input.dbf.assign(head.begin(),
                   head.begin() + static_cast<std::ptrdiff_t>(std::min(cpgAt, head.size())));
  if (cpgAt != std::string_view::npos) {
    input.hasCpg = true;
    input.cpg.assign(head.begin() + static_cast<std::ptrdiff_t>(cpgAt + kCpgTag.size()),
                     head.end());
  }
  if (at == std::string_view::npos) return input;
  input.memoExtension = tag == kMemoTagDbt || tag == kMemoDirTagDbt ? ".DBT" : ".FPT";
  input.memoIsDirectory = tag == kMemoDirTagDbt || tag == kMemoDirTagFpt;
  if (!input.memoIsDirectory) input.memo.assign(data + at + tag.size(), data + size);
  return input;
}

void WriteDbfInput(const std::filesystem::path& path, const DbfInput& input) {
  WriteFile(path, input.dbf);
  if (!input.memoExtension.empty()) {
    std::filesystem::path memo = path;
    // Replaces the extension rather than adding one: FUZZ.DBF gets FUZZ.DBT or FUZZ.FPT beside it.
    memo.replace_extension(input.memoExtension);
    if (input.memoIsDirectory) {
      std::error_code ec;
      std::filesystem::create_directory(memo, ec);
      Check(!ec, "the scratch memo directory could not be made");
    } else {
      WriteFile(memo, input.memo);
    }
  }
  if (input.hasCpg) {
    std::filesystem::path cpg = path;
    WriteFile(cpg.replace_extension(".CPG"), input.cpg);
  }
}

void CheckDbfInputUnchanged(const std::filesystem::path& path, const DbfInput& input,
                            const char* what) {
  Check(ReadFile(path) == input.dbf, std::string(what) + " changed its source file");
  if (!input.memoExtension.empty()) {
    std::filesystem::path memo = path;
    memo.replace_extension(input.memoExtension);
    std::error_code ec;
    if (input.memoIsDirectory) {
      Check(std::filesystem::is_directory(memo, ec) && std::filesystem::is_empty(memo, ec),
            std::string(what) + " changed its memo directory");
    } else {
      Check(ReadFile(memo) == input.memo, std::string(what) + " changed its memo file");
    }
  }
  if (input.hasCpg) {
    std::filesystem::path cpg = path;
    Check(ReadFile(cpg.replace_extension(".CPG")) == input.cpg,
          std::string(what) + " changed its .CPG file");
  }
}

// The dBase bytes must not hold a memo tag themselves, or SplitDbfInput would cut at that one. To
// carry a .CPG as well, pass the result of WithCpg as `dbf`, because the .CPG is only looked for
// before the memo tag.
Bytes JoinDbfInput(const Bytes& dbf, std::string_view tag, const Bytes& memo) {
  Bytes joined = dbf;
  joined.insert(joined.end(), tag.begin(), tag.end());
  joined.insert(joined.end(), memo.begin(), memo.end());
  return joined;
}

Bytes WithCpg(const Bytes& dbf, std::string_view cpg) {
  Bytes joined = dbf;
  joined.insert(joined.end(), kCpgTag.begin(), kCpgTag.end());
  joined.insert(joined.end(), cpg.begin(), cpg.end());
  return joined;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  WriteFile(path, bytes.data(), bytes.size());
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::vector<std::string> TemporaryFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".morvil-") != std::string::npos) names.push_back(name);
  }
  return names;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "morvil fuzz check failed: %s\n", what);
  std::fflush(stderr);
  // The abort runs no destructor; the input that failed is libFuzzer's to
  // keep, not the scratch files.
  TheScratch().Remove();
  std::abort();
}

void Check(bool condition, const std::string& what) { Check(condition, what.c_str()); }

bool YesUser::AskYesNo(const std::string&, const std::string&) {
  ++questions;
  return true;
}

void YesUser::ShowMessage(MessageType type, const std::string& text) {
  if (type == MessageType::kError) errors.push_back(text);
}

void YesUser::WarnRecord(std::int32_t recordNumber, const std::string&, const std::string&) {
  Check(recordNumber >= 1, "a record warning names a record before the first");
}

void YesUser::ShowProgress(std::int32_t total) {
  Check(total >= 0, "a negative progress total");
  progressTotal = total;
}

void YesUser::SetProgress(std::int32_t completed) {
  // lastProgress starts at 0, so the first call must say 1, the next 2, and so on. progressTotal
  // starts at -1, so a call before ShowProgress fails the check that follows. Nothing sets
  // lastProgress back, so one YesUser can follow only one count from the start.
  Check(completed == lastProgress + 1, "progress that does not advance by one record");
  Check(completed <= progressTotal, "progress past its total");
  lastProgress = completed;
}

// Counts nesting: the depth is back at 0 when every SetBusy(true) has had its SetBusy(false).
void YesUser::SetBusy(bool busy) { busyDepth += busy ? 1 : -1; }

}  // namespace morvil::fuzz
