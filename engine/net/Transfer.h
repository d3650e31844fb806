// Transfer: the state one web request shares with the network worker. The
// request (main thread) and the worker each hold it by shared_ptr, so a request
// released mid-download never leaves the worker writing into freed memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/BodySink.h"
#include "engine/net/ThreadPriority.h"
#include "engine/net/WebRequestSettings.h"

namespace velmar {

struct Transfer {
  // Fixed by the main thread before the transfer is submitted; read-only afterwards.
  std::string url;
  ThreadPriority priority = ThreadPriority::Normal;
  WebRequestSettings settings;
  uint64_t sequence = 0;  ///< submission order; first come first served within one priority
  std::vector<std::string> headers;  ///< extra request header lines ("Range: bytes=10-"); network URLs only
  std::shared_ptr<BodySink> sink;    ///< takes the body instead of `body` when set

  // Live counters: written by the worker, read by the main thread at any time.
  std::atomic<uint64_t> received{0};
  std::atomic<int64_t> expected{-1};  ///< body length announced by the server or the file system; -1 unknown
  // Set by the main thread; the worker stops the transfer at its next step and never finishes it.
  std::atomic<bool> cancelled{false};
  // Release-stored by the worker once the results below are complete.
  std::atomic<bool> finished{false};

  // Results. Invariant: written by the worker only while `finished` is false,
  // read (and moved from) by the main thread only after it has seen `finished`.
  std::vector<uint8_t> body;
  std::string error;
  int64_t responseCode = 0;

  [[nodiscard]] bool IsFinished() const noexcept { return finished.load(std::memory_order_acquire); }
};

}  // namespace velmar
