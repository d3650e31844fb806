// MapViewportChecker: reports the camera's position to the scripts whenever it moved far enough, so that they
// can refresh what is around the view.
#pragma once

#include <functional>

#include "engine/core/Vector.h"
#include "engine/scene/ScriptBehaviour.h"

namespace game {

/// Main thread. The z distance counts half, the ground being stretched twofold in z.
class MapViewportChecker : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(MapViewportChecker, velmar::ScriptBehaviour)

 public:
  /// "No position reported yet".
  static constexpr velmar::Vector3 kNone{-10000, 0, -10000};

  void SetCheckDis(float dis) noexcept { checkDis = dis; }
  /// Stores `listener`; when a position was reported since creation or Reset, calls it at once with that one.
  void SetListener(std::function<void(float, float, float)> listener);
  /// Forgets the last reported position: the next update reports again.
  void Reset() noexcept { lastPosition = kNone; }

  void Update() override;

  std::function<void(float, float, float)> onChange;
  float checkDis = 1;
  velmar::Vector3 lastPosition = kNone;
};

}  // namespace game
