// ThreadPriority: how urgently a background job (a web request) should run
// compared with the others waiting for the same worker.
#pragma once

#include <cstdint>

namespace velmar {

/// Four levels, lowest first; the numbers only order them.
enum class ThreadPriority : int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 3 };

}  // namespace velmar
