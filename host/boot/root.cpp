#include "host/boot/root.h"

namespace game {

TimerContainer& root::timerContainer() {
  // Never destroyed: timers may still be dropped by script finalizers at exit.
  static TimerContainer* container = new TimerContainer();
  return *container;
}

void root::FixedUpdate() { Heartbeat(); }

void root::Heartbeat() {
  // Order: the VM step, the timers, the debug console, the quit key. The VM and
  // the console join as their subsystems arrive.
  timerContainer().Update();
}

}  // namespace game
