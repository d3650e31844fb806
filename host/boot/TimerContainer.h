// TimerContainer: holds the running timers and steps them, reading the clock
// once per pass. Timers that end are removed in the pass that ends them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "host/boot/Timer.h"

namespace game {

class TimerContainer {
 public:
  TimerContainer() { timerList.reserve(100); }
  virtual ~TimerContainer() = default;

  /// Appends the timer (it becomes the timer's container).
  void Add(Timer& timer);
  /// Steps every timer once, newest first; removes the dead ones.
  virtual void Update();
  /// Ends every timer (dead, callbacks dropped) and empties the list at once.
  void Clear();

  [[nodiscard]] int32_t Count() const noexcept { return count; }

  std::vector<velmar::Ref<Timer>> timerList;
  int32_t count = 0;

 private:
  uint64_t generation_ = 0;  // bumped by Clear, so a pass knows its list was replaced
};

}  // namespace game
