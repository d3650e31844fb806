// InputListener: the player's touches on the world outside the UI. A tap on a 3D collider (by a ray from
// the main camera) is reported with the object and the point hit, a touch that begins over the UI only as
// a UI tap, and a finger that travels far enough as one four-way swipe. One finger is tracked at a time; a
// second finger's touch is a tap at once.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class SceneObject;
}

namespace game {

class InputListener final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(InputListener, velmar::ScriptBehaviour)

 public:
  InputListener();

  /// A tap hit a collider: its scene object and the world point hit.
  std::function<void(velmar::SceneObject*, float, float, float)> onClick;
  /// Camera of the tap rays: the scene's main camera, taken on the first frame.
  velmar::Ref<velmar::Camera> mainCamera;
  /// A touch began over a UI element.
  std::function<void()> onUIClick;
  /// A swipe: (1, 0), (−1, 0), (0, 1) or (0, −1), y up.
  std::function<void(int32_t, int32_t)> onGuesture;
  /// Distance in screen pixels a finger must travel to swipe.
  float fingerActionSensitivity = 0;
  float fingerBeginX = 0, fingerBeginY = 0;
  int32_t fingerTouchState = 0;
  const int32_t FINGER_STATE_NULL = 0;
  const int32_t FINGER_STATE_TOUCH = 1;
  const int32_t FINGER_STATE_ADD = 2;
  /// Touches looked at per frame.
  int32_t maxCount = 2;
  /// The tracked finger; kNoFinger when none.
  int32_t fingerID = kNoFinger;
  static constexpr int32_t kNoFinger = -1000;

  void Start() override;
  void Update() override;

 private:
  /// Casts the tap ray through `screen` and reports a hit.
  void TapAt(velmar::Vector2 screen);
};

}  // namespace game
