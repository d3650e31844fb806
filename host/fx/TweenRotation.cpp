/*
 * Stores both ends as Euler angles and builds a quaternion from them for each sample. Begin reads
 * the start from the object's present local rotation.
 */
#include "host/fx/TweenRotation.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TweenRotation::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenRotation::from);
  t.Add("to", &TweenRotation::to);
  t.Add("quaternionLerp", &TweenRotation::quaternionLerp);
}

velmar::Quaternion TweenRotation::value() {
  if (!mTrans) mTrans = transform();
  return mTrans->localRotation();
}

void TweenRotation::SetValue(velmar::Quaternion q) {
  if (!mTrans) mTrans = transform();
  mTrans->SetLocalRotation(q);
}

void TweenRotation::OnUpdate(float f, bool /*isFinished*/) {
  // From 350 to 10 degrees about one axis, the angle blend passes through 180 at the midpoint,
  // while Slerp takes the short way through 0.
  if (quaternionLerp) {
    SetValue(velmar::Quaternion::Slerp(velmar::Quaternion::Euler(from), velmar::Quaternion::Euler(to), f));
  } else {
    SetValue(velmar::Quaternion::Euler(from * (1.0f - f) + to * f));
  }
}

TweenRotation* TweenRotation::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 angles) {
  return UITweener::Begin<TweenRotation>(go, duration, [&](TweenRotation& t) {
    t.from = t.value().eulerAngles();
    t.to = angles;
  });
}

// Converted to angles because the ends are stored that way; quaternionLerp keeps its earlier value
// unless the caller sets it after Begin.
TweenRotation* TweenRotation::Begin(velmar::SceneObject* go, float duration, velmar::Quaternion rot) {
  return Begin(go, duration, rot.eulerAngles());
}

}  // namespace game
