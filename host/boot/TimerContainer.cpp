#include "host/boot/TimerContainer.h"

namespace game {

void TimerContainer::Add(Timer& timer) {
  timer.container = this;
  timerList.emplace_back(&timer);
  ++count;
}

void TimerContainer::Update() {
  if (count <= 0) return;
  const int64_t now = Timer::NowInMs();
  const uint64_t generation = generation_;
  for (int32_t index = count - 1; index >= 0; --index) {
    // A callback that cleared the container ends the pass: the walk belongs to a list that is gone.
    if (generation != generation_ || index >= static_cast<int32_t>(timerList.size())) break;
    velmar::Ref<Timer> timer = timerList[static_cast<size_t>(index)];
    timer->Update(now);
    if (generation != generation_) break;
    if (timer->Dead) {
      timerList.erase(timerList.begin() + index);
      timer->Dead = true;
      timer->callback = nullptr;
      timer->intervalCallback = nullptr;
      timer->container = nullptr;
      --count;
    }
  }
}

void TimerContainer::Clear() {
  ++generation_;
  for (const velmar::Ref<Timer>& t : timerList) {
    t->Dead = true;
    t->callback = nullptr;
    t->intervalCallback = nullptr;
    t->container = nullptr;
  }
  timerList.clear();
  count = 0;
}

}  // namespace game
