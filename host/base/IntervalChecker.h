// IntervalChecker: answers whether at least `interval` seconds of real time
// passed since it last answered yes (the first yes once `interval` seconds
// passed since start-up). Paces the debug console and the profiler.
#pragma once

namespace game {

class IntervalChecker {
 public:
  explicit IntervalChecker(float intervalSecond) noexcept : interval(intervalSecond) {}
  [[nodiscard]] bool check() noexcept;

  float lastTime = 0.0f;
  float interval;
};

}  // namespace game
