#include "host/ui/UIBlack.h"

#include "engine/input/Screen.h"
#include "engine/scene/SceneObject.h"

namespace game {

void UIBlack::OnRectTransformDimensionsChange() {
  if (!rect) rect = velmar::RectFrame::Of(transform());
  if (!rect) return;
  if (!canvasScaler || !canvas) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    canvasScaler = velmar::Ref<velmar::CanvasScaler>(
        static_cast<velmar::CanvasScaler*>(sceneObject()->GetComponentInParent(velmar::CanvasScaler::StaticType())));
    canvas = velmar::Ref<velmar::Canvas>(
        static_cast<velmar::Canvas*>(sceneObject()->GetComponentInParent(velmar::Canvas::StaticType())));
    if (!canvasScaler || !canvas) return;
  }
  const float w = static_cast<float>(velmar::Screen::width()) / canvas->scaleFactor();
  const float r = canvasScaler->referenceResolution().x;
  rect->SetSizeDelta(r < w ? velmar::Vector2{r - w, 0} : velmar::Vector2{0, 0});
}

void UIBlack::Update() {
  const velmar::Vector2 now{static_cast<float>(velmar::Screen::width()), static_cast<float>(velmar::Screen::height())};
  const float scale = canvas ? canvas->scaleFactor() : -1.0f;
  if (now == seen_ && scale == seenScale_ && canvas) return;
  seen_ = now;
  OnRectTransformDimensionsChange();
  seenScale_ = canvas ? canvas->scaleFactor() : -1.0f;
}

}  // namespace game
