// TweenPath: walks a unit along a list of world waypoints at constant speed, one leg per waypoint, with an
// optional hop per leg and a turn of the rotating object toward each leg; tells once when the unit comes
// within a distance of the last waypoint.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/fx/UITweener.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class TweenPath : public UITweener {
  VELMAR_OBJECT(TweenPath, UITweener)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  /// True on the 2D maps, whose z is stretched twofold: legs count their z at half.
  static inline bool doubleYScale = true;

  std::vector<velmar::Vector3> path;
  int32_t index = 0;
  velmar::Vector3 from{};
  velmar::Vector3 to{};
  float jumpHeight = 0;
  /// Seconds per world unit.
  float speed = 1;
  velmar::Ref<velmar::SceneObject> rotateObj;
  velmar::Transform* mTrans = nullptr;  // borrowed: the own transform
  float approachDistanceInWorld = 0;
  float destXInPixel = 0;
  float destYInPixel = 0;
  /// Called once, with the distance, on the first frame within approachDistanceInWorld of the end.
  std::function<void(float)> onApproach;

  [[nodiscard]] const std::vector<velmar::Vector3>& wholePath() const noexcept { return path; }
  [[nodiscard]] int32_t pathIndex() const noexcept { return index; }
  [[nodiscard]] velmar::Vector3 To() const noexcept { return to; }
  [[nodiscard]] float Speed() const noexcept { return speed; }
  /// A different speed recomputes the current leg's duration.
  void SetSpeed(float s);
  velmar::Vector3 value();
  void SetValue(velmar::Vector3 v);

  static TweenPath* Begin(velmar::SceneObject* moveObj, velmar::SceneObject* rotateObj, float speed,
                          std::vector<velmar::Vector3> path, float jumpHeight, float delay,
                          float approachDistanceInWorld);

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  void UpdateDirection(velmar::Vector3 legFrom, velmar::Vector3 legTo);
};

}  // namespace game
