/*
 * Blends between two values given by the caller and writes them to the slider that Target finds
 * and keeps.
 */
#include "host/fx/TweenSlider.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"

namespace game {

void TweenSlider::DeclareFields(velmar::FieldTable& t) {
  t.Add("from", &TweenSlider::from);
  t.Add("to", &TweenSlider::to);
}

// A slider that is missing or was destroyed is searched for again on each use; null means the
// object has none, and writes are then dropped.
velmar::Slider* TweenSlider::Target() {
  if (velmar::VelmarObject::IsNull(slider.Get()))
    slider = velmar::Ref<velmar::Slider>(sceneObject()->GetComponent<velmar::Slider>());
  return velmar::VelmarObject::IsNull(slider.Get()) ? nullptr : slider.Get();
}

float TweenSlider::value() {
  velmar::Slider* s = Target();
  return s ? s->value() : 1.0f;
}

void TweenSlider::SetValue(float v) {
  if (velmar::Slider* s = Target()) s->SetValue(v);
}

void TweenSlider::OnUpdate(float f, bool /*isFinished*/) { SetValue(velmar::Mathf::LerpUnclamped(from, to, f)); }

TweenSlider* TweenSlider::Begin(velmar::SceneObject* go, float time, float fromValue, float endValue) {
  return UITweener::Begin<TweenSlider>(go, time, [&](TweenSlider& t) {
    // The start is not read from the slider, so it jumps to fromValue at the first sample, after
    // any delay.
    t.from = fromValue;
    t.to = endValue;
  });
}

}  // namespace game
