// Keyframe: one key of an AnimationCurve: a time, a value and the slopes on either side of it.
#pragma once

namespace velmar {

struct Keyframe {
  float time = 0;
  float value = 0;
  /// Slope (value per unit of time) arriving at the key from the left and leaving it to the right.
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() noexcept = default;
  constexpr Keyframe(float t, float v) noexcept : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) noexcept
      : time(t), value(v), inTangent(in), outTangent(out) {}
};

}  // namespace velmar
