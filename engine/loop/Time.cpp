#include "engine/loop/Time.h"

#include "engine/loop/Player.h"

namespace velmar {

Time::State& Time::state() noexcept {
  static State s;
  return s;
}

float Time::time() noexcept {
  const State& s = state();
  return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() noexcept { return static_cast<float>(state().deltaTime); }
float Time::unscaledTime() noexcept { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() noexcept { return static_cast<float>(state().unscaledDeltaTime); }
float Time::realtimeSinceStartup() noexcept { return static_cast<float>(Player::clock().Now()); }
double Time::realtimeSinceStartupAsDouble() noexcept { return Player::clock().Now(); }
float Time::fixedDeltaTime() noexcept { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) noexcept {
  if (seconds > 0) state().fixedDeltaTime = seconds;
}
float Time::timeScale() noexcept { return state().timeScale; }
void Time::SetTimeScale(float scale) noexcept { state().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() noexcept { return state().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) noexcept {
  if (seconds > 0) state().maximumDeltaTime = seconds;
}
int32_t Time::frameCount() noexcept { return state().frameCount; }

}  // namespace velmar
