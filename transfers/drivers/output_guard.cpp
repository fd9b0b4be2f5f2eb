#include "transfers/drivers/output_guard.h"

#include <system_error>

#include "formats/fileio.h"
#include "formats/phonebook_layout.h"
#include "formats/runtime_error.h"
#include "transfers/drivers/base_name.h"
#include "transfers/drivers/messages.h"

namespace morvil {

namespace {

std::filesystem::path Normal(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}

// By name for an output that does not exist yet, by identity for one that
// does (links, other spellings of the same directory, case-folding file
// systems).
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
  return Normal(a) == Normal(b) || fileio::SameFile(a, b);
}

}  // namespace

void RefuseOutputOverSource(const std::filesystem::path& source,
                            const std::filesystem::path& output) {
  if (SamePlace(source, output)) ThrowRefusal(OutputIsSourceMessage(output));
}

void RefusePhonebookSetOverSource(const std::filesystem::path& source,
                                  const std::filesystem::path& baseName) {
  const std::filesystem::path mainFile = WithExtension(baseName, kPhonebookMainExtension);
  RefuseOutputOverSource(source, mainFile);
  for (const std::string_view extension : kPhonebookSideExtensions) {
    if (SamePlace(source, WithExtension(baseName, extension))) {
      ThrowRefusal(SourceIsSideFileMessage(source, mainFile));
    }
  }
}

}  // namespace morvil
