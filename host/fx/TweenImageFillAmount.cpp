#include "host/fx/TweenImageFillAmount.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"

namespace game {

void TweenImageFillAmount::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenImageFillAmount::from);
  t.Add("to", &TweenImageFillAmount::to);
}

velmar::Image* TweenImageFillAmount::Target() {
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
  SetValue(velmar::Mathf::LerpUnclamped(from, to, f));
}

TweenImageFillAmount* TweenImageFillAmount::Begin(velmar::SceneObject* go, float time, float value) {
  TweenImageFillAmount* comp = UITweener::Begin<TweenImageFillAmount>(go, time);
  if (!comp) return nullptr;
  comp->from = comp->value();
  comp->to = value;
  if (time <= 0) {
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

}  // namespace game
