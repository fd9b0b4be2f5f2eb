#pragma once

#include <cstddef>

namespace morvil {

inline constexpr std::size_t kDbfHeaderSize = 32;
inline constexpr std::size_t kDbfDescriptorSize = 32;
inline constexpr int kDbfMaxFields = 128;

}  // namespace morvil
