/*
 * Drives an image's fill amount from the tween factor, with reads and writes both going through
 * one lazy lookup.
 */
#include "host/fx/TweenImageFillAmount.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"

namespace game {

void TweenImageFillAmount::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenImageFillAmount::from);
  t.Add("to", &TweenImageFillAmount::to);
}

velmar::Image* TweenImageFillAmount::Target() {
  // There is no separate flag, so while no image is found each call searches again, and one added
  // later is picked up.
  if (!image) image = velmar::Ref<velmar::Image>(sceneObject()->GetComponent<velmar::Image>());
  return image ? image.Get() : nullptr;
}

float TweenImageFillAmount::value() {
  velmar::Image* img = Target();
  return img ? img->fillAmount() : 1.0f;
}

void TweenImageFillAmount::SetValue(float v) {
  if (velmar::Image* img = Target()) img->SetFillAmount(v);
}

void TweenImageFillAmount::OnUpdate(float f, bool /*isFinished*/) {
  // Unclamped: from 0 to 1, a factor of 1.2 passes 1.2 on.
  SetValue(velmar::Mathf::LerpUnclamped(from, to, f));
}

TweenImageFillAmount* TweenImageFillAmount::Begin(velmar::SceneObject* go, float time, float value) {
  return UITweener::Begin<TweenImageFillAmount>(go, time, [&](TweenImageFillAmount& t) {
    t.from = t.value();
    t.to = value;
  });
}

}  // namespace game
