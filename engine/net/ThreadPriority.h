// ThreadPriority: how urgently a background job (a web request) should run
// compared with the others waiting for the same worker.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// Four levels, lowest first, with the engine's numbers (scripts pass them).
enum class ThreadPriority : int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

template <>
struct EnumNames<ThreadPriority> {
  using E = ThreadPriority;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Low, "Low"}, {E::BelowNormal, "BelowNormal"}, {E::Normal, "Normal"}, {E::High, "High"}};
};

}  // namespace velmar
