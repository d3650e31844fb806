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
  TweenScale* comp = UITweener::Begin<TweenScale>(go, duration);
  if (!comp) return nullptr;
  comp->from = comp->value();
  comp->to = scale;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

}  // namespace game
