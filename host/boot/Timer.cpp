#include "host/boot/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/loop/Time.h"
#include "host/base/ProfileSample.h"
#include "host/boot/TimerContainer.h"
#include "host/boot/root.h"

namespace game {

namespace {

// An int32 held in the int32 range; the 64-bit counts below stay exact however
// long the gap between two updates was (a device asleep for weeks).
int32_t Saturated(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int64_t Timer::NowInMs() noexcept {
  const double ms = velmar::Time::realtimeSinceStartupAsDouble() * 1000.0;
  return static_cast<int64_t>(std::nearbyint(ms));  // the default rounding mode: ties to even
}

Timer::Timer(std::string name, int32_t time, uint32_t loop_, Callback cb)
    : Name(std::move(name)), MaxTime(time), LeftTime(time), loop(loop_), lastUpdateInMs(NowInMs()),
      callback(std::move(cb)) {
  SetName(Name);
  root::timerContainer().Add(*this);
}

void Timer::SetIntervalCall(int32_t interval, Callback cb) {
  TargetInterval = leftInterval = interval > 0 ? interval : 0;
  intervalCallback = interval > 0 ? std::move(cb) : nullptr;
}

void Timer::ResetTimer(int32_t time, uint32_t loop_, Callback cb) {
  LeftTime = MaxTime = time;
  loop = loop_;
  CallCount = CallCountDelta = 0;
  intervalCallback = nullptr;
  callback = std::move(cb);
  Dead = false;
  lastUpdateInMs = NowInMs();
  if (!container) root::timerContainer().Add(*this);
}

void Timer::Stop() {
  Dead = true;
  callback = nullptr;
  intervalCallback = nullptr;
}

void Timer::Update(int64_t nowInMs) {
  velmar::Ref<Timer> keep(this);  // a callback may drop the last script reference
  const int64_t elapsed = nowInMs - lastUpdateInMs;
  lastUpdateInMs = nowInMs;
  if (Dead) return;

  if (intervalCallback) {
    const int64_t left = int64_t{leftInterval} - elapsed;
    leftInterval = Saturated(left);
    if (left <= 0) {
      // Scripts cannot write TargetInterval (SetIntervalCall keeps it above 0
      // whenever there is a callback), but host code may: a period of 0 or
      // less fires on every update instead of dividing by zero.
      leftInterval = TargetInterval > 0 ? Saturated(TargetInterval + left % TargetInterval) : TargetInterval;
      Callback cb = intervalCallback;  // the callback may replace or drop itself
      cb(*this);
    }
  }

  const int64_t left = int64_t{LeftTime} - elapsed;
  LeftTime = Saturated(left);
  if (left > 0) return;
  CallCountDelta = MaxTime > 0 ? Saturated(-left / MaxTime + 1) : 1;
  CallCount = Saturated(int64_t{CallCount} + CallCountDelta);
  if (loop != 0 && static_cast<uint32_t>(CallCount) >= loop) {
    LeftTime = 0;
    Dead = true;
  } else if (MaxTime <= 0) {
    LeftTime = MaxTime;
  } else {
    LeftTime = Saturated(MaxTime + left % MaxTime);
  }
  if (callback) {
    MORLUNE_PROFILE_SAMPLE(Name);
    Callback cb = callback;
    cb(*this);
  }
}

}  // namespace game
