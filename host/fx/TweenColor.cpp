/*
 * Drives a graphic's colour from the tween factor, starting at its current colour and writing
 * through a reference cached on first use.
 */
#include "host/fx/TweenColor.h"

#include "engine/scene/FieldTable.h"

namespace game {

void TweenColor::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenColor::from);
  t.Add("to", &TweenColor::to);
}

void TweenColor::Cache() {
  // Set even when no graphic is found, so one added later is not picked up and writes keep doing
  // nothing.
  mCached = true;
  mGra = velmar::Ref<velmar::Graphic>(sceneObject()->GetComponent<velmar::Graphic>());
}

velmar::Color TweenColor::value() {
  if (!mCached) Cache();
  if (mGra) return mGra->color();
  return velmar::Color::black();
}

void TweenColor::SetValue(velmar::Color c) {
  if (!mCached) Cache();
  if (mGra) mGra->SetColor(c);
}

void TweenColor::OnUpdate(float factor, bool /*isFinished*/) {
  SetValue(velmar::Color::LerpUnclamped(from, to, factor));
}

TweenColor* TweenColor::Begin(velmar::SceneObject* go, float duration, velmar::Color color) {
  return UITweener::Begin<TweenColor>(go, duration, [&](TweenColor& t) {
    t.from = t.value();
    t.to = color;
  });
}

}  // namespace game
