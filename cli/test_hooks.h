#pragma once

#include <optional>
#include <string>

namespace morvil::cli {

// In the test build (morvil-cli-testhooks) only: reads MORVIL_TEST_FAULT and
// MORVIL_TEST_WRITE_BUFFER and sets the file layer's fault plan. Returns an
// error text for a malformed setting. The program users run has no such
// switch: this function does nothing there.
[[nodiscard]] std::optional<std::string> InstallTestHooks();

}  // namespace morvil::cli
