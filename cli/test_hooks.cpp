/*
 * When MORVIL_TEST_HOOKS is defined, turns two environment settings into calls on the file layer;
 * otherwise it compiles to a stub that reads nothing. The buffer size is handled first and applied
 * at once. The fault text is then parsed into a local plan, which is installed only when complete.
 * A malformed setting ends the call with its error text, so a bad buffer size leaves the fault
 * setting unread.
 */
#include "cli/test_hooks.h"

#ifdef MORVIL_TEST_HOOKS
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "formats/fileio.h"
#endif

namespace morvil::cli {

#ifdef MORVIL_TEST_HOOKS

namespace {

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that cannot belong to the number, so "12x" is refused
  // because ptr falls short of the end; "-5" is read whole and refused for its sign.
  if (text.empty() || std::from_chars(text.data(), end, value).ptr != end || value < 0) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseErrno(std::string_view text) {
  struct Name {
    const char* name;
    int value;
  };
  static constexpr Name kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES},
                                    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EROFS", EROFS},
                                    {"EPERM", EPERM},   {"ENOENT", ENOENT}, {"EINTR", EINTR}};
  for (const Name& name : kNames) {
    if (text == name.name) return name.value;
  }
  return ParseNumber(text);
}

}  // namespace

// MORVIL_TEST_FAULT: "write:N:ERRNO" (the N-th write fails, from 1) or
// "rename:ERRNO" (the final rename fails); ERRNO is a name such as ENOSPC or
// a number. MORVIL_TEST_WRITE_BUFFER: the write buffer in bytes (768 makes
// every phonebook record one write).
std::optional<std::string> InstallTestHooks() {
  if (const char* buffer = std::getenv("MORVIL_TEST_WRITE_BUFFER")) {
    const std::optional<int> bytes = ParseNumber(buffer);
    if (!bytes || *bytes == 0) return "MORVIL_TEST_WRITE_BUFFER incorrect : " + std::string(buffer);
    fileio::testing::SetWriteBufferSize(static_cast<std::size_t>(*bytes));
  }
  const char* fault = std::getenv("MORVIL_TEST_FAULT");
  if (fault == nullptr || *fault == '\0') return std::nullopt;
  const std::string_view text(fault);
  fileio::testing::FaultPlan plan;
  std::optional<int> error;
  if (text.substr(0, 7) == "rename:") {
    plan.failRename = true;
    error = ParseErrno(text.substr(7));
  } else if (text.substr(0, 6) == "write:") {
    const std::string_view rest = text.substr(6);
    const std::size_t colon = rest.find(':');
    // The npos test keeps "write:5" out: substr(0, npos) would give the whole "5" as the write
    // number, and colon + 1 would wrap to 0 and read the same "5" again as the error.
    const std::optional<int> number =
        colon == std::string_view::npos ? std::nullopt : ParseNumber(rest.substr(0, colon));
    if (number && *number > 0) {
      plan.failWriteNumber = *number;
      error = ParseErrno(rest.substr(colon + 1));
    }
  }
  // An empty error stands for every kind of bad text: an unknown prefix, no second colon, a write
  // number of 0 or an unknown error name.
  if (!error) return "MORVIL_TEST_FAULT incorrect : " + std::string(text);
  plan.error = *error;
  fileio::testing::SetFaultPlan(plan);
  return std::nullopt;
}

#else

std::optional<std::string> InstallTestHooks() { return std::nullopt; }

#endif

}  // namespace morvil::cli
