// The records the physics layer hands to an object's components (PhysicsHandlers.h): Collision, two solid
// 3D colliders in contact; Collision2D, the same in the x-y plane; ControllerColliderHit, a collider that
// stopped a character controller's move. Each report is a fresh record seen from the object it is given
// to, so a script that keeps one keeps what it saw. There are no rigid bodies: nothing moves colliders but
// their objects, and the relative velocity of a contact is always zero.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class CharacterController;
class Collider;
class Collider2D;
class SceneObject;

class Collision final : public VelmarObject {
  VELMAR_OBJECT(Collision, VelmarObject)

 public:
  /// `point` is the middle of the two boxes' common part; `normal` points from `other` towards the object
  /// the record is given to, along the axis on which the boxes overlap least.
  Collision(Collider* other, Vector3 point, Vector3 normal);

  /// The other object's collider.
  [[nodiscard]] Collider* collider() const noexcept { return collider_.Get(); }
  /// The other collider's object; null once it is destroyed.
  [[nodiscard]] SceneObject* sceneObject() const noexcept;
  [[nodiscard]] Vector3 point() const noexcept { return point_; }
  [[nodiscard]] Vector3 normal() const noexcept { return normal_; }
  [[nodiscard]] Vector3 relativeVelocity() const noexcept { return {}; }

 private:
  Ref<Collider> collider_;
  Vector3 point_, normal_;
};

class Collision2D final : public VelmarObject {
  VELMAR_OBJECT(Collision2D, VelmarObject)

 public:
  Collision2D(Collider2D* other, Vector2 point, Vector2 normal);

  [[nodiscard]] Collider2D* collider() const noexcept { return collider_.Get(); }
  [[nodiscard]] SceneObject* sceneObject() const noexcept;
  [[nodiscard]] Vector2 point() const noexcept { return point_; }
  [[nodiscard]] Vector2 normal() const noexcept { return normal_; }
  [[nodiscard]] Vector2 relativeVelocity() const noexcept { return {}; }

 private:
  Ref<Collider2D> collider_;
  Vector2 point_, normal_;
};

class ControllerColliderHit final : public VelmarObject {
  VELMAR_OBJECT(ControllerColliderHit, VelmarObject)

 public:
  /// `point` is where the controller's box met the collider, `normal` the face of the collider it met,
  /// `moveDirection` the direction of the whole move and `moveLength` how far the controller had gone
  /// in that move when it was stopped.
  ControllerColliderHit(CharacterController* controller, Collider* collider, Vector3 point, Vector3 normal,
                        Vector3 moveDirection, float moveLength);

  [[nodiscard]] CharacterController* controller() const noexcept { return controller_.Get(); }
  [[nodiscard]] Collider* collider() const noexcept { return collider_.Get(); }
  [[nodiscard]] SceneObject* sceneObject() const noexcept;
  [[nodiscard]] Vector3 point() const noexcept { return point_; }
  [[nodiscard]] Vector3 normal() const noexcept { return normal_; }
  [[nodiscard]] Vector3 moveDirection() const noexcept { return moveDirection_; }
  [[nodiscard]] float moveLength() const noexcept { return moveLength_; }

 private:
  Ref<CharacterController> controller_;
  Ref<Collider> collider_;
  Vector3 point_, normal_, moveDirection_;
  float moveLength_;
};

}  // namespace velmar
