#include "host/fx/TweenPosition.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TweenPosition::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenPosition::from);
  t.Add("to", &TweenPosition::to);
  t.Add("worldSpace", &TweenPosition::worldSpace);
}

velmar::Vector3 TweenPosition::value() {
  if (!mTrans) mTrans = transform();
  return worldSpace ? mTrans->position() : mTrans->localPosition();
}

void TweenPosition::SetValue(velmar::Vector3 v) {
  if (!mTrans) mTrans = transform();
  if (worldSpace) {
    mTrans->SetPosition(v);
  } else {
    mTrans->SetLocalPosition(v);
  }
}

void TweenPosition::OnUpdate(float f, bool /*isFinished*/) { SetValue(from * (1.0f - f) + to * f); }

TweenPosition* TweenPosition::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos) {
  TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
  if (!comp) return nullptr;
  comp->from = comp->value();
  comp->to = pos;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

TweenPosition* TweenPosition::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos, bool worldSpace) {
  TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
  if (!comp) return nullptr;
  comp->worldSpace = worldSpace;
  comp->from = comp->value();
  comp->to = pos;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

}  // namespace game
