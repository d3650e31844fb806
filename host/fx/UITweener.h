// UITweener: the common base of the tweens. It owns the timing (delay, duration, direction, once / loop /
// ping-pong), the easing and the finish notification, and hands its subclass the eased factor through
// OnUpdate. Everything runs on the main thread, from the per-frame update.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/base/Log.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

namespace AnimationOrTween {
enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };
}  // namespace AnimationOrTween

class UITweener : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(UITweener, velmar::ScriptBehaviour)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
  enum class Style { Once = 0, Loop = 1, PingPong = 2 };

  /// The tweener whose finish notification is running, else null.
  static inline velmar::Ref<UITweener> current;

  Method method = Method::Linear;
  Style style = Style::Once;
  /// Seconds between the first update and the start of the motion.
  float delay = 0;
  /// Seconds for the factor to go from 0 to 1.
  float duration = 1;
  /// One-shot: cleared before it is called.
  std::function<void()> onFinished;
  /// Receives the method named callWhenFinished (a method its class lets Invoke call) at the finish.
  velmar::Ref<velmar::SceneObject> eventReceiver;
  std::string callWhenFinished;
  bool mStarted = false;
  float mStartTime = 0;
  /// The duration mAmountPerDelta was computed for.
  float mDuration = 0;
  /// Factor change per second, signed by direction.
  float mAmountPerDelta = 1000;
  float mFactor = 0;
  /// Optional reshaping of the eased factor.
  velmar::Ref<velmar::AnimationCurve> animationCurve;

  /// Factor change per second; recomputed from duration when that changed (1000 for a duration ≤ 0).
  float amountPerDelta();
  [[nodiscard]] float tweenFactor() const noexcept { return mFactor; }
  void SetTweenFactor(float f) noexcept;
  AnimationOrTween::Direction direction();

  void Play(bool forward);
  void Play() { Play(true); }
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void ResetToBeginning();
  void Toggle();
  /// Eases `factor` (clamped to 0…1) by method, passes it through animationCurve if set, and calls OnUpdate.
  void Sample(float factor, bool isFinished);

  /// The easing of `v` (0…1) by `m`, with the constants in single precision.
  static float Ease(Method m, float v) noexcept;
  /// The bounce shape behind BounceIn and BounceOut.
  static float Bounce(float v) noexcept;

  /// Takes the tween of type T on `go` (adding one when there is none) and resets it for a new run of
  /// `duration` seconds. Null (and an error logged) when none can be added.
  template <typename T>
  static T* Begin(velmar::SceneObject* go, float duration);
  /// The same, then `setEnds(tween)` sets where it runs from and to; a tween of no duration is sampled at
  /// its end at once and disabled (what the script-visible Begin functions of the tweens do).
  template <typename T, typename SetEnds>
  static T* Begin(velmar::SceneObject* go, float duration, SetEnds&& setEnds);

  void Update() override;
  void OnDisable() override;

  /// Forgets `current` (tests, VM teardown).
  static void ResetStatics() noexcept { current = nullptr; }

 protected:
  /// Writes the animated property for the eased factor.
  virtual void OnUpdate(float factor, bool isFinished) = 0;

 private:
  void Finish();
  void Reset(float duration);
};

template <typename T>
T* UITweener::Begin(velmar::SceneObject* go, float duration) {
  if (velmar::VelmarObject::IsNull(go)) return nullptr;
  T* comp = go->GetComponent<T>();
  if (!comp) comp = go->AddComponent<T>();
  if (!comp) {
    Log::logError("Unable to add " + std::string(T::StaticType().Name()) + " to " + go->GetName(), go);
    return nullptr;
  }
  comp->Reset(duration);
  return comp;
}

template <typename T, typename SetEnds>
T* UITweener::Begin(velmar::SceneObject* go, float duration, SetEnds&& setEnds) {
  T* comp = Begin<T>(go, duration);
  if (!comp) return nullptr;
  setEnds(*comp);
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

/// What a tween of one value between its `from` and `to` gives scripts besides the blend: the target's
/// current value copied into an end, or an end into the target. Derived has `from`, `to`, `value()` and
/// `SetValue(v)` of one type.
template <typename Derived>
class CurrentValueCopies {
 public:
  void SetStartToCurrentValue() { self().from = self().value(); }
  void SetEndToCurrentValue() { self().to = self().value(); }
  void SetCurrentValueToStart() { self().SetValue(self().from); }
  void SetCurrentValueToEnd() { self().SetValue(self().to); }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace game
