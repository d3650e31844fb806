/*
 * Runs the press and the spring-back as TweenScale runs on one target, both relative to the rest
 * scale stored in Start. A release during the press reads the tween's factor to decide whether to
 * spring back now or through a delayed BackLateCall.
 */
#include "host/fx/UIButtonScale.h"

#include "engine/scene/FieldTable.h"
#include "host/fx/TweenScale.h"

namespace game {

void UIButtonScale::DeclareFields(velmar::FieldTable& t) {
  t.Add("tweenTarget", &UIButtonScale::tweenTarget);
  t.Add("pressed", &UIButtonScale::pressed);
  t.Add("duration", &UIButtonScale::duration);
  t.Add("backDeltaFactor", &UIButtonScale::backDeltaFactor);
}

void UIButtonScale::DeclareInvokables(velmar::InvokableTable& t) {
  // The name must match the string given to Invoke in OnPointerUp.
  t.Add("BackLateCall", &UIButtonScale::BackLateCall);
}

void UIButtonScale::Start() {
  if (velmar::VelmarObject::IsNull(tweenTarget.Get())) tweenTarget = velmar::Ref<velmar::SceneObject>(sceneObject());
  mScale = tweenTarget->transform()->localScale();
}

bool UIButtonScale::Usable() const { return enabled() && !velmar::VelmarObject::IsNull(tweenTarget.Get()); }

void UIButtonScale::OnPointerDown(velmar::PointerEventData& /*e*/) {
  if (!Usable()) return;
  // Drops a spring-back still waiting from an earlier tap, which would otherwise cut this press
  // short.
  CancelInvoke();
  TweenScale::Begin(tweenTarget.Get(), duration, velmar::Vector3::Scale(mScale, pressed));
}

void UIButtonScale::OnPointerUp(velmar::PointerEventData& /*e*/) {
  if (!Usable()) return;
  TweenScale* tween = tweenTarget->GetComponent<TweenScale>();
  const bool running = tween && tween->enabled();
  if (running) {
    const float progress = tween->mFactor;
    if (progress < backDeltaFactor) {
      nextDuration = backDeltaFactor * duration;
      // With the defaults, a release at progress 0.2 waits 0.06 seconds while the press plays on
      // to about 0.6, then springs back in 0.09.
      Invoke("BackLateCall", (backDeltaFactor - progress) * duration);
      return;
    }
    // A later release takes as long to return as the press has run: 0.12 seconds at progress 0.8.
    nextDuration = progress * duration;
  } else {
    nextDuration = duration;
  }
  TweenScale::Begin(tweenTarget.Get(), nextDuration, mScale);
}

void UIButtonScale::BackLateCall() {
  if (velmar::VelmarObject::IsNull(tweenTarget.Get())) return;
  TweenScale::Begin(tweenTarget.Get(), nextDuration, mScale);
}

void UIButtonScale::OnDisable() {
  if (velmar::VelmarObject::IsNull(tweenTarget.Get())) return;
  if (TweenScale* tween = tweenTarget->GetComponent<TweenScale>()) {
    // Restores the rest scale at once, so a button disabled while pressed does not stay shrunk.
    tween->SetValue(mScale);
    tween->SetEnabled(false);
  }
}

}  // namespace game
