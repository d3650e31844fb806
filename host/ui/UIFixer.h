// UIFixer: picks the canvas scaler's match for the screen's shape: match the height on screens at least as
// wide (relative to their height) as the reference resolution, the width on narrower ones.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIBehaviour.h"

namespace game {

class UIFixer : public velmar::UIBehaviour {
  VELMAR_OBJECT(UIFixer, velmar::UIBehaviour)

 public:
  velmar::Ref<velmar::CanvasScaler> canvasScaler;

  /// Runs whenever the rectangle's dimensions (or the screen's) change.
  void OnRectTransformDimensionsChange();
  void Update() override;

 private:
  velmar::Vector2 seen_{-1, -1};  // the screen size last reacted to
};

}  // namespace game
