#include "engine/physics/Collider2D.h"

#include "engine/physics/Physics.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

void Collider2D::DeclareFields(FieldTable& t) {
  t.Add("enabled", &Collider2D::enabled, &Collider2D::SetEnabled);
  t.Add("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger);
}

Collider2D::~Collider2D() { Physics::Remove(this); }
void Collider2D::OnAttached() { Physics::Add(this); }
void Collider2D::OnBeforeDestroy() { Physics::Remove(this); }

bool Collider2D::IsLive() const noexcept {
  return enabled_ && !IsDestroyed() && sceneObject() && sceneObject()->activeInHierarchy();
}

Rect Collider2D::worldRect() const noexcept {
  const Transform* t = transform();
  const Vector3 p = t ? t->position() : Vector3{};
  return Rect(p.x, p.y, 0, 0);
}

void BoxCollider2D::DeclareFields(FieldTable& t) {
  t.Add("offset", &BoxCollider2D::offset, &BoxCollider2D::SetOffset);
  t.Add("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
}

Rect BoxCollider2D::worldRect() const noexcept {
  const Transform* t = transform();
  const Vector2 h = size_ * 0.5f;
  Vector2 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  Vector2 hi = -lo;
  for (int i = 0; i < 4; ++i) {
    const Vector3 local{offset_.x + ((i & 1) ? h.x : -h.x), offset_.y + ((i & 2) ? h.y : -h.y), 0};
    const Vector3 w = t ? t->TransformPoint(local) : local;
    lo = Vector2::Min(lo, {w.x, w.y});
    hi = Vector2::Max(hi, {w.x, w.y});
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace velmar
