// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/pending_outputs.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace morvil::fileio {

namespace {

// A transfer writes one output at a time, the settings one more: a few slots
// are plenty.
constexpr int kSlots = 8;

struct Slot {
  // 0 free, 1 being filled, 2 ready for the handler.
  std::atomic<int> state{0};
  char path[PATH_MAX];
};

Slot g_slots[kSlots];

}  // namespace

int RegisterPendingOutput(const char* path) noexcept {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_slots[i].path, path, length + 1);
      g_slots[i].state.store(2);
      return i;
    }
  }
  return -1;
}

void ForgetPendingOutput(int slot) noexcept {
  if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(0);
}

int RemovePendingOutputs() noexcept {
  int removed = 0;
  for (Slot& slot : g_slots) {
    if (slot.state.load() == 2 && ::unlink(slot.path) == 0) ++removed;
  }
  return removed;
}

}  // namespace morvil::fileio
