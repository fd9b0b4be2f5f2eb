#include "transfers/drivers/base_name.h"

#include <string>
#include <utility>

namespace morvil {

std::filesystem::path BaseName(const std::filesystem::path& path) {
  const std::string& text = path.native();
  const std::size_t nameStart =
      text.find_last_of('/') == std::string::npos ? 0 : text.find_last_of('/') + 1;
  const std::size_t dot = text.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return path;
  return std::filesystem::path(text.substr(0, dot));
}

std::filesystem::path WithExtension(const std::filesystem::path& base, std::string_view extension) {
  // Appended to the text, not replace_extension(): a base name may itself
  // hold a "." that is no extension once cut.
  std::string text = base.native();
  text += extension;
  return std::filesystem::path(std::move(text));
}

}  // namespace morvil
