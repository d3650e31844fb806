// Touch: the state of one finger on the screen during one frame, as Input reports it.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace velmar {

/// What a finger did this frame. The numbers are fixed (scripts compare them).
enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  /// Stable id of the finger for as long as it touches the screen.
  int32_t fingerId = 0;
  /// Screen pixels, origin bottom-left, y up.
  Vector2 position;
  /// Where the finger first touched.
  Vector2 rawPosition;
  /// Movement since the previous frame, in pixels.
  Vector2 deltaPosition;
  /// Seconds since the touch last changed.
  float deltaTime = 0;
  int32_t tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1.0f;
};

}  // namespace velmar
