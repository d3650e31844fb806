/*
 * Blends from a fixed start to wherever the target is at that moment, so a run that reaches factor
 * 1 ends on the target even if it moved.
 */
#include "host/fx/TweenTarget.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TweenTarget::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenTarget::from);
  t.Add("targetTrans", &TweenTarget::targetTrans);
  t.Add("worldSpace", &TweenTarget::worldSpace);
}

velmar::Vector3 TweenTarget::value() {
  if (!mTrans) mTrans = transform();
  return worldSpace ? mTrans->position() : mTrans->localPosition();
}

void TweenTarget::SetValue(velmar::Vector3 v) {
  if (!mTrans) mTrans = transform();
  if (worldSpace) {
    mTrans->SetPosition(v);
  } else {
    mTrans->SetLocalPosition(v);
  }
}

void TweenTarget::OnUpdate(float f, bool /*isFinished*/) {
  // A target destroyed mid-flight leaves the object where it is.
  if (velmar::VelmarObject::IsNull(targetTrans.Get())) return;
  const velmar::Vector3 end = worldSpace ? targetTrans->position() : targetTrans->localPosition();
  // With from at 0 and the target at 10, f = 0.5 gives 5; if the target has moved to 20 by f =
  // 0.75, the result is 15.
  SetValue(from * (1.0f - f) + end * f);
}

// Uses the component's existing worldSpace. In local mode the two local positions are blended as
// they are, so they match only under a common parent space.
TweenTarget* TweenTarget::Begin(velmar::SceneObject* go, float duration, velmar::Transform* target) {
  return UITweener::Begin<TweenTarget>(go, duration, [&](TweenTarget& t) {
    t.from = t.value();
    t.targetTrans = velmar::Ref<velmar::Transform>(target);
  });
}

TweenTarget* TweenTarget::Begin(velmar::SceneObject* go, float duration, velmar::Transform* target, bool worldSpace) {
  return UITweener::Begin<TweenTarget>(go, duration, [&](TweenTarget& t) {
    t.worldSpace = worldSpace;
    // Read after worldSpace is set, or the start would be in the wrong space.
    t.from = t.value();
    t.targetTrans = velmar::Ref<velmar::Transform>(target);
  });
}

}  // namespace game
