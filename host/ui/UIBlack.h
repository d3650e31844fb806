// UIBlack: a full-canvas element narrowed to the reference width on screens wider than it, so the bars
// beside it (its siblings or the camera's clear colour) frame the designed area.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UIBehaviour.h"

namespace game {

class UIBlack : public velmar::UIBehaviour {
  VELMAR_OBJECT(UIBlack, velmar::UIBehaviour)

 public:
  velmar::RectFrame* rect = nullptr;  // borrowed: its own rectangle transform
  velmar::Ref<velmar::CanvasScaler> canvasScaler;
  velmar::Ref<velmar::Canvas> canvas;

  /// Runs whenever the rectangle's dimensions (or the screen's) change.
  void OnRectTransformDimensionsChange();
  void Update() override;

 private:
  velmar::Vector2 seen_{-1, -1};
  float seenScale_ = -1;
};

}  // namespace game
