/*
 * Each frame aims the object's right axis at the target, turns it aside around local z and moves
 * along the result. Play needs the target set first, as it measures the distance that scales the
 * bend. Losing the target ends the flight without the callback.
 */
#include "host/fx/Besizer.h"

#include <algorithm>

#include "engine/core/Quaternion.h"
#include "engine/loop/Time.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// The bend never exceeds this, whatever angelmodu says: past it the arc would loop.
constexpr float kMaxBend = 42.0f;
// Closer than this the flight has arrived.
constexpr float kArrived = 0.1f;

}  // namespace

void Besizer::Play() {
  if (velmar::VelmarObject::IsNull(target.Get())) return;
  distanceToTarget = velmar::Vector3::Distance(transform()->position(), target->transform()->position());
  move = true;
}

void Besizer::Update() {
  if (!move) return;
  if (velmar::VelmarObject::IsNull(target.Get())) {
    move = false;
    return;
  }
  velmar::Transform* t = transform();
  const velmar::Vector3 position = t->position();
  const velmar::Vector3 targetPos = target->transform()->position();
  const velmar::Vector3 toTarget = targetPos - position;
  if (toTarget.sqrMagnitude() > 0)
    t->SetRotation(velmar::Quaternion::FromToRotation(t->right(), toTarget) * t->rotation());
  const float share = distanceToTarget > 0 ? std::min(1.0f, toTarget.magnitude() / distanceToTarget) : 0.0f;
  // Launched from 20 units with angelmodu 30, the bend is 15 degrees when 10 units remain.
  const float angle = std::clamp(share * angelmodu, -kMaxBend, kMaxBend);
  t->SetLocalRotation(velmar::Quaternion::Euler(t->localEulerAngles() + velmar::Vector3{0, 0, angle}));
  const float currentDist = toTarget.magnitude();
  t->SetPosition(position + t->right() * std::min(speed * velmar::Time::deltaTime(), currentDist));
  if (currentDist < kArrived) {
    move = false;
    if (onFinished) {
      // Moved out and cleared first, so the callback may set a new onFinished and call Play again.
      const std::function<void()> callback = std::move(onFinished);
      onFinished = nullptr;
      callback();
    }
  }
}

}  // namespace game
