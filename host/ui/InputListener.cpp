/*
 * Polls the touches each frame and turns them into three callbacks: a world tap, a UI tap and a
 * swipe. One finger is followed from its Began to its Ended or Canceled through three states,
 * idle, touching and swiped, and the swipe is reported on the step into the last one, so a touch
 * yields one swipe at most. A finger that ends without that step goes to TapAt, which needs the
 * camera taken in Start.
 */
#include "host/ui/InputListener.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace game {

namespace {
// Zero would give -1, but the swipe code passes an axis that is not zero once the threshold is
// passed.
int32_t Sign(float v) { return v > 0 ? 1 : -1; }
}  // namespace

InputListener::InputListener() : fingerActionSensitivity(static_cast<float>(velmar::Screen::width()) * 0.05f) {}

void InputListener::Start() {
  mainCamera = velmar::Ref<velmar::Camera>(velmar::Camera::main());
  // The screen may have changed size between the creation and the first frame.
  fingerActionSensitivity = static_cast<float>(velmar::Screen::width()) * 0.05f;
}

void InputListener::TapAt(velmar::Vector2 screen) {
  if (velmar::VelmarObject::IsNull(mainCamera.Get()) || !onClick) return;
  velmar::RaycastHit hit;
  if (!velmar::Physics::Raycast(mainCamera->ScreenPointToRay({screen.x, screen.y, 0}), hit)) return;
  // Calls a copy, so the handler may replace or clear onClick while it runs.
  const auto callback = onClick;
  callback(hit.collider->sceneObject(), hit.point.x, hit.point.y, hit.point.z);
}

void InputListener::Update() {
  const int32_t count = velmar::Input::touchCount();
  for (int32_t i = 0; i < count && i < maxCount; ++i) {
    const velmar::Touch touch = velmar::Input::GetTouch(i);
    switch (touch.phase) {
      case velmar::TouchPhase::Began: {
        const velmar::EventSystem* events = velmar::EventSystem::current();
        if (events && events->IsPointerOverGameObject(touch.fingerId)) {
          if (onUIClick) {
            const auto callback = onUIClick;
            callback();
          }
          break;
        }
        if (fingerID == kNoFinger) {
          // A touch that began over the UI does not get here, so its later moves and its end do
          // not match fingerID.
          fingerID = touch.fingerId;
          if (fingerTouchState == FINGER_STATE_NULL) {
            fingerTouchState = FINGER_STATE_TOUCH;
            fingerBeginX = touch.position.x;
            fingerBeginY = touch.position.y;
          }
        } else {
          TapAt(touch.position);
        }
        break;
      }
      case velmar::TouchPhase::Moved: {
        if (touch.fingerId != fingerID || fingerTouchState != FINGER_STATE_TOUCH) break;
        const float dx = touch.position.x - fingerBeginX;
        const float dy = touch.position.y - fingerBeginY;
        // Squared lengths are compared. With a threshold of 50, dx = 30 and dy = -45 give 2925 >
        // 2500, and the larger axis reports (0, -1).
        if (dx * dx + dy * dy <= fingerActionSensitivity * fingerActionSensitivity) break;
        // Set even without a swipe handler, so a finger that has travelled does not end as a tap.
        fingerTouchState = FINGER_STATE_ADD;
        if (!onGuesture) break;
        const auto callback = onGuesture;
        // Equal magnitudes count as vertical.
        if (std::fabs(dx) > std::fabs(dy))
          callback(Sign(dx), 0);
        else
          callback(0, Sign(dy));
        break;
      }
      case velmar::TouchPhase::Ended:
      case velmar::TouchPhase::Canceled: {
        if (touch.fingerId != fingerID) break;
        if (fingerTouchState != FINGER_STATE_ADD) TapAt(touch.position);
        fingerTouchState = FINGER_STATE_NULL;
        fingerID = kNoFinger;
        break;
      }
      case velmar::TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace game
