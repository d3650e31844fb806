#include "engine/physics/Collision.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

namespace {

/// A record is named after what was met, so that it reads as "wall (Collision)".
template <typename C>
std::string NameOf(const C* c) {
  return c && c->sceneObject() ? c->sceneObject()->GetName() : std::string();
}

}  // namespace

Collision::Collision(Collider* other, Vector3 point, Vector3 normal)
    : collider_(other), point_(point), normal_(normal) {
  SetName(NameOf(other));
}
SceneObject* Collision::sceneObject() const noexcept { return collider_ ? collider_->sceneObject() : nullptr; }

Collision2D::Collision2D(Collider2D* other, Vector2 point, Vector2 normal)
    : collider_(other), point_(point), normal_(normal) {
  SetName(NameOf(other));
}
SceneObject* Collision2D::sceneObject() const noexcept { return collider_ ? collider_->sceneObject() : nullptr; }

ControllerColliderHit::ControllerColliderHit(CharacterController* controller, Collider* collider, Vector3 point,
                                             Vector3 normal, Vector3 moveDirection, float moveLength)
    : controller_(controller),
      collider_(collider),
      point_(point),
      normal_(normal),
      moveDirection_(moveDirection),
      moveLength_(moveLength) {
  SetName(NameOf(collider));
}
SceneObject* ControllerColliderHit::sceneObject() const noexcept {
  return collider_ ? collider_->sceneObject() : nullptr;
}

}  // namespace velmar
