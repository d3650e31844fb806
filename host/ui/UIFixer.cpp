#include "host/ui/UIFixer.h"

#include "engine/input/Screen.h"
#include "engine/scene/SceneObject.h"

namespace game {

void UIFixer::OnRectTransformDimensionsChange() {
  if (!canvasScaler)
    canvasScaler = velmar::Ref<velmar::CanvasScaler>(sceneObject()->GetComponent<velmar::CanvasScaler>());
  if (!canvasScaler) return;
  const velmar::Vector2 ref = canvasScaler->referenceResolution();
  const double screenRatio = static_cast<double>(velmar::Screen::width()) / velmar::Screen::height();
  const double refRatio = static_cast<double>(ref.x) / ref.y;
  canvasScaler->SetMatchWidthOrHeight(screenRatio >= refRatio ? 1.0f : 0.0f);
}

void UIFixer::Update() {
  // A canvas's rectangle is the screen: its dimensions change exactly when the screen's do.
  const velmar::Vector2 now{static_cast<float>(velmar::Screen::width()), static_cast<float>(velmar::Screen::height())};
  if (now == seen_) return;
  seen_ = now;
  OnRectTransformDimensionsChange();
}

}  // namespace game
