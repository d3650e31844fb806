// Timer: a millisecond countdown with a repeat limit and an optional second,
// independent interval callback. Every timer lives in one TimerContainer
// (root::timerContainer) that the boot component's heartbeat steps; all times
// come from the real-time clock (not scaled, not stopped by game pauses).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Type.h"

namespace game {

class TimerContainer;

class Timer final : public velmar::VelmarObject {
  VELMAR_OBJECT(Timer, velmar::VelmarObject)

 public:
  using Callback = std::function<void(Timer&)>;

  /// A timer that first fires `time` ms from now, at most `loop` times (0 =
  /// unlimited); it adds itself to the boot component's container.
  Timer(std::string name, int32_t time, uint32_t loop, Callback callback);

  /// Calls `callback` every `interval` ms besides the main callback; an interval ≤ 0 removes it.
  void SetIntervalCall(int32_t interval, Callback callback);
  /// Restarts the timer with a new period, limit and callback (the interval
  /// callback is dropped); revives a dead timer and re-enters the container.
  void ResetTimer(int32_t time, uint32_t loop, Callback callback);
  /// Ends the timer; the container removes it on its next update.
  void Stop();
  /// One step at the clock value `nowInMs`; only the container calls it.
  void Update(int64_t nowInMs);

  /// "Now in ms": the real-time clock in seconds times 1000, rounded to nearest
  /// (ties to even). 64 bits in double precision: an int32 of milliseconds runs
  /// out after 24.8 days of uptime, and a float stops telling milliseconds
  /// apart after 4.6 hours.
  [[nodiscard]] static int64_t NowInMs() noexcept;

  // Fields, in the order the scripts know them.
  TimerContainer* container = nullptr;  // borrowed; null while in no container
  std::string Name;
  bool Dead = false;
  int32_t MaxTime = 0;
  int32_t LeftTime = 0;
  int32_t CallCount = 0;
  int32_t CallCountDelta = 0;
  uint32_t loop = 0;
  int64_t lastUpdateInMs = 0;
  Callback callback;
  int32_t TargetInterval = 0;  // read-only for scripts; set through SetIntervalCall
  int32_t leftInterval = 0;
  Callback intervalCallback;

  [[nodiscard]] uint32_t Loop() const noexcept { return loop; }
};

}  // namespace game
