#include "host/boot/Timer.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "host/base/ProfileSample.h"
#include "host/boot/TimerContainer.h"
#include "host/boot/root.h"

namespace game {

int32_t Timer::NowInMs() noexcept {
  const float ms = velmar::Time::realtimeSinceStartup() * 1000.0f;
  return static_cast<int32_t>(std::nearbyint(ms));  // the default rounding mode: ties to even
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

void Timer::Update(int32_t nowInMs) {
  velmar::Ref<Timer> keep(this);  // a callback may drop the last script reference
  const int32_t elapsed = nowInMs - lastUpdateInMs;
  lastUpdateInMs = nowInMs;
  if (Dead) return;

  if (intervalCallback) {
    leftInterval -= elapsed;
    if (leftInterval <= 0) {
      // TargetInterval is script-writable: a period of 0 or less fires on every
      // update instead of dividing by zero.
      leftInterval = TargetInterval > 0 ? TargetInterval + leftInterval % TargetInterval : TargetInterval;
      Callback cb = intervalCallback;  // the callback may replace or drop itself
      cb(*this);
    }
  }

  LeftTime -= elapsed;
  if (LeftTime > 0) return;
  CallCountDelta = 1;
  if (MaxTime > 0) CallCountDelta = (-LeftTime) / MaxTime + 1;
  CallCount += CallCountDelta;
  if (loop != 0 && static_cast<uint32_t>(CallCount) >= loop) {
    LeftTime = 0;
    Dead = true;
  } else if (MaxTime <= 0) {
    LeftTime = MaxTime;
  } else {
    LeftTime = MaxTime + LeftTime % MaxTime;
  }
  if (callback) {
    ProfileSample sample(Name);
    Callback cb = callback;
    cb(*this);
  }
}

}  // namespace game
