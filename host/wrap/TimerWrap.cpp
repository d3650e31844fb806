/*
 * Gives scripts the timer class as Game.Timer: they construct one from a name, two integers and a
 * callback, drive it through three methods, and read its progress through entries registered as
 * read-only.
 */
#include "host/boot/Timer.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// The two names listed here have no entry in the registration below.
MORLUNE_DONOT_WRAP(game::Timer, "container", "Update")

namespace game::wrap {

void TimerWrap::Register(zyn_context* ctx) {
  ClassDef<Timer>("Game", "Timer")
      .constructor<&New<Timer, std::string, int32_t, uint32_t, Timer::Callback>>()
      .readonly<&Timer::Name>("Name")
      .readonly<&Timer::Dead>("Dead")
      .readonly<&Timer::MaxTime>("MaxTime")
      .readonly<&Timer::LeftTime>("LeftTime")
      .readonly<&Timer::CallCount>("CallCount")
      .readonly<&Timer::CallCountDelta>("CallCountDelta")
      .readonly<&Timer::Loop>("Loop")
      .readonly<&Timer::TargetInterval>("TargetInterval")
      .method<&Timer::SetIntervalCall>("SetIntervalCall")
      .method<&Timer::ResetTimer>("ResetTimer")
      .method<&Timer::Stop>("Stop")
      .Register(ctx);
}

}  // namespace game::wrap
