// JoystickListener: a virtual joystick on a UI rectangle. While the finger is down it reports the unit
// direction from the rectangle's centre to the finger (never the distance), moves the optional knob with the
// finger up to `distance`, and reports the release.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/RectFrame.h"

namespace game {

class JoystickListener final : public velmar::ScriptBehaviour,
                               public velmar::IPointerDownHandler,
                               public velmar::IPointerUpHandler,
                               public velmar::IDragHandler {
  VELMAR_OBJECT(JoystickListener, velmar::ScriptBehaviour)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Its own rectangle, taken on creation.
  velmar::Ref<velmar::RectFrame> touchRectFrame;
  /// Centre of the rectangle in local space, taken on creation.
  velmar::Vector2 center;
  /// The last finger position in local space.
  velmar::Vector2 point;
  /// The knob, optional.
  velmar::Ref<velmar::RectFrame> arrow;
  /// Radius in local units the knob is held within.
  float distance = 0.0f;
  std::function<void(velmar::Vector2)> onJoystickUpdate;
  std::function<void()> onJoystickEnd;

  /// Reports the direction from the centre to `point`.
  void CheckDirection();
  /// Moves the knob for `direction` and reports the unit direction (nothing for a zero vector).
  void CheckUpdate(velmar::Vector2 direction);
  /// Recentres the knob and reports the release.
  void CheckEnd();

  void Awake() override;
  void OnPointerDown(velmar::PointerEventData& e) override;
  void OnPointerUp(velmar::PointerEventData& e) override;
  void OnDrag(velmar::PointerEventData& e) override;

 private:
  void TakePoint(const velmar::PointerEventData& e);
};

}  // namespace game
