#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/Deliver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsHandlers.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

/// Rounding room: a controller moved against a face ends a hair away from it or a hair inside it.
constexpr float kSkin = 1e-4f;

float& At(Vector3& v, int axis) noexcept { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float At(const Vector3& v, int axis) noexcept { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

/// The boxes share more than a face on the two axes other than `axis`: only then can one stop the other
/// moving along it (a floor under the controller does not stop it walking).
bool OverlapAcross(const Bounds& a, const Bounds& b, int axis) noexcept {
  for (int k = 0; k < 3; ++k) {
    if (k == axis) continue;
    if (At(a.max(), k) <= At(b.min(), k) + kSkin || At(b.max(), k) <= At(a.min(), k) + kSkin) return false;
  }
  return true;
}

struct PendingHit {
  Ref<Collider> collider;
  Vector3 point, normal;
  float moveLength;
};

}  // namespace

void CharacterController::DeclareFields(FieldTable& t) {
  t.Add("center", &CharacterController::center, &CharacterController::SetCenter);
  t.Add("radius", &CharacterController::radius, &CharacterController::SetRadius);
  t.Add("height", &CharacterController::height, &CharacterController::SetHeight);
}

Bounds CharacterController::bounds() const noexcept {
  const Transform* t = transform();
  const float side = 2.0f * radius_;
  const Vector3 size{side, std::max(height_, side), side};
  if (!t) return Bounds(center_, size);
  const Vector3 s = t->lossyScale();
  return Bounds(t->TransformPoint(center_), Vector3{size.x * std::abs(s.x), size.y * std::abs(s.y), size.z * std::abs(s.z)});
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  flags_ = CollisionFlags::None;
  Transform* t = transform();
  if (!t || !IsLive()) return flags_;
  std::vector<PendingHit> hits;
  float travelled = 0;
  for (const int axis : {0, 2, 1}) {
    const float want = At(motion, axis);
    if (want == 0) continue;
    const Bounds box = bounds();
    float allowed = want;
    Collider* blocker = nullptr;
    for (Collider* c : Physics::Colliders()) {
      if (c == this || c->isTrigger() || !c->IsLive() || c->sceneObject() == sceneObject()) continue;
      const Bounds other = c->bounds();
      if (!OverlapAcross(box, other, axis)) continue;
      // Only what lies ahead stops the move; a collider the controller is already inside lets it out.
      const float gap = want > 0 ? At(other.min(), axis) - At(box.max(), axis)
                                 : At(other.max(), axis) - At(box.min(), axis);
      if (want > 0 ? (gap < -kSkin || gap >= allowed) : (gap > kSkin || gap <= allowed)) continue;
      allowed = want > 0 ? std::max(gap, 0.0f) : std::min(gap, 0.0f);
      blocker = c;
    }
    Vector3 position = t->position();
    At(position, axis) += allowed;
    t->SetPosition(position);
    travelled += std::abs(allowed);
    if (!blocker) continue;
    flags_ = flags_ | (axis != 1 ? CollisionFlags::Sides : want < 0 ? CollisionFlags::Below : CollisionFlags::Above);
    // The point of contact: on the face met, in the middle of what the two boxes share across it.
    const Bounds moved = bounds(), other = blocker->bounds();
    Vector3 point, normal;
    for (int k = 0; k < 3; ++k) {
      At(point, k) = k == axis ? (want > 0 ? At(other.min(), k) : At(other.max(), k))
                               : 0.5f * (std::max(At(moved.min(), k), At(other.min(), k)) +
                                         std::min(At(moved.max(), k), At(other.max(), k)));
    }
    At(normal, axis) = want > 0 ? -1.0f : 1.0f;
    hits.push_back({Ref<Collider>(blocker), point, normal, travelled});
  }
  const Vector3 direction = motion.normalized();
  for (PendingHit& h : hits) {
    if (IsDestroyed()) break;  // a handler destroyed the controller
    auto record = MakeRef<ControllerColliderHit>(this, h.collider.Get(), h.point, h.normal, direction, h.moveLength);
    physics_detail::Deliver<IControllerHitHandler>(
        sceneObject(), [&](IControllerHitHandler& handler) { handler.OnControllerColliderHit(*record); });
  }
  return flags_;
}

}  // namespace velmar
