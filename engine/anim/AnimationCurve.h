// AnimationCurve: a function of time given by keys; between two keys a cubic Hermite segment through their
// values with their out- and in-tangents, before the first and after the last key the end value (clamped).
#pragma once

#include <vector>

#include "engine/anim/Keyframe.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AnimationCurve final : public VelmarObject {
  VELMAR_OBJECT(AnimationCurve, VelmarObject)

 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// The curve's value at `time`; 0 for a curve without keys.
  [[nodiscard]] float Evaluate(float time) const noexcept;
  /// Inserts a key in time order; returns its index. A key at the time of an existing one replaces it.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  [[nodiscard]] int length() const noexcept { return static_cast<int>(keys_.size()); }
  [[nodiscard]] const std::vector<Keyframe>& keys() const noexcept { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);

  /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  /// An S-shaped curve with flat ends between the two points.
  static Ref<AnimationCurve> EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

 private:
  std::vector<Keyframe> keys_;  // sorted by time, no two at the same time
};

}  // namespace velmar
