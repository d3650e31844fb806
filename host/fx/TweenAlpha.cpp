/*
 * Turns the tween factor into an alpha: Begin starts from the current value, and each update
 * interpolates and writes to the cached target.
 */
#include "host/fx/TweenAlpha.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"

namespace game {

void TweenAlpha::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenAlpha::from);
  t.Add("to", &TweenAlpha::to);
}

void TweenAlpha::Cache() {
  mCached = true;
  mGroup = velmar::Ref<velmar::CanvasGroup>(sceneObject()->GetComponent<velmar::CanvasGroup>());
  if (!mGroup) mGra = velmar::Ref<velmar::Graphic>(sceneObject()->GetComponent<velmar::Graphic>());
}

float TweenAlpha::value() {
  if (!mCached) Cache();
  if (mGroup) return mGroup->alpha();
  if (mGra) return mGra->color().a;
  return 1;
}

void TweenAlpha::SetValue(float v) {
  if (!mCached) {
    Cache();
    return;
  }
  if (mGroup) {
    mGroup->SetAlpha(v);
  } else if (mGra) {
    // The colour is read back first so that red, green and blue survive the write.
    velmar::Color c = mGra->color();
    c.a = v;
    mGra->SetColor(c);
  }
}

void TweenAlpha::OnUpdate(float factor, bool /*isFinished*/) {
  SetValue(velmar::Mathf::LerpUnclamped(from, to, factor));
}

TweenAlpha* TweenAlpha::Begin(velmar::SceneObject* go, float duration, float alpha) {
  return UITweener::Begin<TweenAlpha>(go, duration, [&](TweenAlpha& t) {
    // Reading the value also does the lookup, so later writes reach the target instead of being
    // spent on finding it.
    t.from = t.value();
    t.to = alpha;
  });
}

}  // namespace game
