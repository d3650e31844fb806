// WaitUntil: the bounded wait loop of tests that watch background work. The
// timeout only keeps a broken test from hanging; it is never what is tested.
#pragma once

#include <chrono>
#include <thread>

namespace testkit {

/// Generous bound for anything a test waits on.
inline constexpr std::chrono::seconds kWaitLimit{30};

/// Calls `done` until it returns true (then true) or `limit` has passed (then false).
template <typename Pred>
[[nodiscard]] bool WaitUntil(Pred&& done, std::chrono::milliseconds limit = kWaitLimit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testkit
