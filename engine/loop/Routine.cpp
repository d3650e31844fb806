/*
 * Turns time waits into absolute deadlines and a wait on another routine into a predicate, and
 * frees a routine's frame.
 */
#include "engine/loop/Routine.h"

#include "engine/loop/Time.h"

namespace velmar {

detail::WaitAwaiter WaitForSeconds::operator co_await() const {
  return {{RoutineWait::Kind::ScaledTime, static_cast<double>(Time::time()) + seconds, {}}};
}

detail::WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
  return {{RoutineWait::Kind::RealTime, Time::realtimeSinceStartupAsDouble() + seconds, {}}};
}

Coroutine::~Coroutine() { FreeFrame(); }

void Coroutine::FreeFrame() noexcept {
  // The handle is emptied before destroy(), so destructors of the frame's locals cannot lead to a
  // second destroy.
  if (handle_) std::exchange(handle_, {}).destroy();
}

detail::WaitAwaiter Coroutine::operator co_await() {
  awaited_ = true;
  return {{RoutineWait::Kind::Predicate, 0, [self = Ref<Coroutine>(this)] { return !self->IsRunning(); }, 0, this}};
}

}  // namespace velmar
