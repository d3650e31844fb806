// RaycastResult: one UI element under a screen point, as the pointer raycast found it.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace velmar {

struct RaycastResult {
  Ref<SceneObject> sceneObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  /// The camera the canvas is seen through; null for overlay canvases.
  Ref<Camera> eventCamera;
  /// Distance from the camera to the hit (0 without a camera).
  float distance = 0;
  /// Draw order over every canvas: larger is drawn later, on top.
  int32_t depth = 0;
  int32_t sortingLayer = 0;  ///< the canvas's sorting layer (drawing position), then its order in it
  int32_t sortingOrder = 0;
  Vector3 worldPosition;
  Vector2 screenPosition;

  [[nodiscard]] bool isValid() const noexcept { return sceneObject.IsAlive(); }
};

}  // namespace velmar
