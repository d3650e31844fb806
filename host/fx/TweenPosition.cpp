/*
 * Blends a position linearly from a start, read when the run begins, to a given end. The
 * worldSpace flag picks the space for reads and writes alike, so both ends must be in that same
 * space.
 */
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

// An animation curve that leaves 0…1 carries the object past an end, as f is not clamped here.
void TweenPosition::OnUpdate(float f, bool /*isFinished*/) { SetValue(from * (1.0f - f) + to * f); }

// Keeps the worldSpace the component already has, since a new run does not reset it.
TweenPosition* TweenPosition::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos) {
  return UITweener::Begin<TweenPosition>(go, duration, [&](TweenPosition& t) {
    t.from = t.value();
    t.to = pos;
  });
}

TweenPosition* TweenPosition::Begin(velmar::SceneObject* go, float duration, velmar::Vector3 pos, bool worldSpace) {
  return UITweener::Begin<TweenPosition>(go, duration, [&](TweenPosition& t) {
    t.worldSpace = worldSpace;
    t.from = t.value();
    t.to = pos;
  });
}

}  // namespace game
