// Clock: where the frame loop reads real time from. The real clock follows the
// machine's steady clock; the virtual clock only moves when told to, so tests
// and --virtual-time runs step time exactly and never sleep.
#pragma once

#include <chrono>

namespace velmar {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the clock was made. Never goes backwards.
  [[nodiscard]] virtual double Now() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  [[nodiscard]] double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
 public:
  [[nodiscard]] double Now() const override { return now_; }
  /// Moves time forward by `seconds` (negative values are ignored).
  void Advance(double seconds) noexcept {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0.0;
};

}  // namespace velmar
