#include "host/boot/root.h"

namespace game {

TimerContainer& root::timerContainer() {
  // Never destroyed: timers may still be dropped by script finalizers at exit.
  static TimerContainer* container = new TimerContainer();
  return *container;
}

void root::FixedUpdate() { Heartbeat(nullptr); }

void root::Heartbeat(Engine* zyn) {
  // Order: the VM step, the timers, the debug console, the quit key. The
  // console and the quit key join with their subsystems.
  if (zyn) zyn->Update();
  timerContainer().Update();
}

}  // namespace game
