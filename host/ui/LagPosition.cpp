/*
 * Keeps a smoothed world position and moves it each frame towards the spot given by the parent's
 * pose and the local offset stored at the last reset. Without a parent the object is left alone.
 */
#include "host/ui/LagPosition.h"

#include "engine/core/MathUtil.h"
#include "engine/loop/Time.h"
#include "engine/scene/FieldTable.h"

namespace game {

void LagPosition::DeclareFields(velmar::FieldTable& t) {
  t.Add("speed", &LagPosition::speed);
  t.Add("ignoreTimeScale", &LagPosition::ignoreTimeScale);
}

void LagPosition::Awake() { mTrans = transform(); }

void LagPosition::OnEnable() {
  // The first enabling comes before Start, which then does the first reset itself.
  if (mStarted) ResetPosition();
}

void LagPosition::Start() {
  mStarted = true;
  ResetPosition();
}

void LagPosition::ResetPosition() {
  mAbsolute = mTrans->position();
  mRelative = mTrans->localPosition();
}

void LagPosition::Update() {
  Interpolate(ignoreTimeScale ? velmar::Time::unscaledDeltaTime() : velmar::Time::deltaTime());
}

void LagPosition::Interpolate(float delta) {
  velmar::Transform* parent = mTrans->parent();
  if (!parent) return;
  const velmar::Vector3 target = parent->position() + parent->rotation() * mRelative;
  using velmar::Mathf::Clamp01;
  using velmar::Mathf::LerpUnclamped;
  // At speed 10 and a delta of 0.02 the share is 0.2, a fifth of the gap; the clamp prevents
  // overshoot on long frames.
  mAbsolute.x = LerpUnclamped(mAbsolute.x, target.x, Clamp01(delta * speed.x));
  mAbsolute.y = LerpUnclamped(mAbsolute.y, target.y, Clamp01(delta * speed.y));
  mAbsolute.z = LerpUnclamped(mAbsolute.z, target.z, Clamp01(delta * speed.z));
  mTrans->SetPosition(mAbsolute);
}

}  // namespace game
