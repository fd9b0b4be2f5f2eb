#pragma once

#include <filesystem>
#include <string_view>

namespace morvil {

// The path without the extension of its file name: the part of the file name
// from its last "." on is cut; a "." in a directory name is never a cut, so
// /data/my.dir/clients stays /data/my.dir/clients. Nothing else changes
// (case, length, separators).
[[nodiscard]] std::filesystem::path BaseName(const std::filesystem::path& path);

// `base` with `extension` (".DAN", ".DBF") appended to its text.
[[nodiscard]] std::filesystem::path WithExtension(const std::filesystem::path& base,
                                                  std::string_view extension);

}  // namespace morvil
