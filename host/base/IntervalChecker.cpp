/*
 * Restarts the interval at each yes: with interval 1, a yes at 1.3 makes the next possible at 2.3.
 */
#include "host/base/IntervalChecker.h"

#include "engine/loop/Time.h"

namespace game {

bool IntervalChecker::check() noexcept {
  const float now = velmar::Time::realtimeSinceStartup();
  if (now - lastTime < interval) return false;
  lastTime = now;
  return true;
}

}  // namespace game
