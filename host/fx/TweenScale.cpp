/*
 * Blends the local scale linearly, component by component, from the scale found at Begin to the
 * given one.
 */
#include "host/fx/TweenScale.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TweenScale::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenScale::from);
  t.Add("to", &TweenScale::to);
}

velmar::Vector3 TweenScale::value() {
  if (!mTrans) mTrans = transform();
  return mTrans->localScale();
}

void TweenScale::SetValue(velmar::Vector3 v) {
  if (!mTrans) mTrans = transform();
  mTrans->SetLocalScale(v);
}

void TweenScale::OnUpdate(float f, bool /*isFinished*/) { SetValue(from * (1.0f - f) + to * f); }

TweenScale* TweenScale::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 scale) {
  return UITweener::Begin<TweenScale>(go, duration, [&](TweenScale& t) {
    // Reading the present scale lets a run begun in the middle of another continue without a jump.
    t.from = t.value();
    t.to = scale;
  });
}

}  // namespace game
