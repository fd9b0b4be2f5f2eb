// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/terminal_user.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"

namespace morvil::cli {

// One source's transfer, run with the options every source of the line shares.
using TransferRun = std::function<TransferResult(
    const std::filesystem::path& source, const TransferOptions& options, TerminalUser& user)>;

// The one course of every transfer command: each SOURCE in turn with the same
// options, its errors on standard error, its closing message on standard
// output, then its report ("morvil-cli: bilan : ..."); a failure does not stop
// the sources after it. Returns the worst status: 1 over 3 over 0.
// `closingAfterDecline`: the transfer's closing message follows a declined
// replacement too.
[[nodiscard]] int RunTransfers(const Invocation& invocation, const Console& console,
                               bool closingAfterDecline, const TransferRun& run);

// The line an interruption prints while a run of several sources goes on:
// once one output is written, it names the outputs written and kept and
// says that the one under way was not. The line of the program comes back
// when the run ends.
class InterruptionLineOfRun {
 public:
  InterruptionLineOfRun() = default;
  InterruptionLineOfRun(const InterruptionLineOfRun&) = delete;
  InterruptionLineOfRun& operator=(const InterruptionLineOfRun&) = delete;
  ~InterruptionLineOfRun();

  void Written(const std::filesystem::path& output);

 private:
  std::vector<std::string> written_;
  std::string line_;
  const char* previous_ = nullptr;
};

// The worse of two exit statuses of transfers: failure, then declined, then success.
[[nodiscard]] int WorseStatus(int a, int b);

}  // namespace morvil::cli
