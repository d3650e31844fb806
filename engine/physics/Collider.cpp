/*
 * Keeps colliders registered with Physics and answers two geometric questions about them: the
 * world box they fill and where a ray meets them. The base class supplies an empty box at the
 * object's position and a ray test that never hits, and the box shape overrides both. Its shape is
 * stored in local space, so bounds carries corners out to the world while the ray test brings the
 * ray in.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

void Collider::DeclareFields(FieldTable& t) {
  t.Add("enabled", &Collider::enabled, &Collider::SetEnabled);
  t.Add("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

// Removal may run twice for one collider, from OnBeforeDestroy and again here, so Physics::Remove
// must accept one already removed.
Collider::~Collider() { Physics::Remove(this); }
void Collider::OnAttached() { Physics::Add(this); }
void Collider::OnBeforeDestroy() { Physics::Remove(this); }

bool Collider::IsLive() const noexcept {
  return enabled_ && !IsDestroyed() && sceneObject() && sceneObject()->activeInHierarchy();
}

Bounds Collider::bounds() const noexcept {
  const Transform* t = transform();
  return Bounds(t ? t->position() : Vector3{}, Vector3{});
}

bool Collider::Raycast(const Ray& /*ray*/, float /*maxDistance*/, RaycastHit& /*hit*/) const { return false; }

void BoxCollider::DeclareFields(FieldTable& t) {
  t.Add("center", &BoxCollider::center, &BoxCollider::SetCenter);
  t.Add("size", &BoxCollider::size, &BoxCollider::SetSize);
}

Bounds BoxCollider::bounds() const noexcept {
  const Transform* t = transform();
  if (!t) return Bounds(center_, size_);
  const Vector3 h = size_ * 0.5f;
  Bounds b(t->TransformPoint(center_ - h), Vector3{});
  // Bits 0, 1 and 2 of i pick the high side on x, y and z. Corner 0 seeded the box; all eight are
  // needed because rotation can make any of them the outermost.
  for (int i = 1; i < 8; ++i) {
    const Vector3 corner{center_.x + ((i & 1) ? h.x : -h.x), center_.y + ((i & 2) ? h.y : -h.y),
                         center_.z + ((i & 4) ? h.z : -h.z)};
    b.Encapsulate(t->TransformPoint(corner));
  }
  return b;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Transform* t = transform();
  if (!t || ray.direction.sqrMagnitude() == 0) return false;
  // In the box's own space the box is axis-aligned. The ray parameter carries over unchanged (the map is
  // affine), so a parameter found here is a world distance along the unit world direction.
  const Vector3 o = t->InverseTransformPoint(ray.origin);
  // Left unnormalized on purpose: at scale 2 a unit direction becomes 0.5 here, so a face 1 local
  // unit away gives t = 2, the world distance.
  const Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
  const Vector3 lo = center_ - size_ * 0.5f;
  const Vector3 hi = center_ + size_ * 0.5f;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
              his[3] = {hi.x, hi.y, hi.z};
  for (int a = 0; a < 3; ++a) {
    // Parallel to this pair of faces: an origin outside them misses, one between them leaves the
    // range unchanged.
    if (std::fabs(ds[a]) < 1e-12f) {
      if (os[a] < los[a] || os[a] > his[a]) return false;
      continue;
    }
    float t0 = (los[a] - os[a]) / ds[a];
    float t1 = (his[a] - os[a]) / ds[a];
    float sign = -1;  // entering through the low face: its normal points down the axis
    // From x = 3 heading along -x at a box spanning -1 to 1, t0 = 4 and t1 = 2, so the high face
    // is entered first.
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = a;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  // A negative entry means the ray starts inside the box or past it; neither counts as a hit, and
  // hit stays untouched.
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
  Vector3 localNormal{0, 0, 0};
  (enterAxis == 0 ? localNormal.x : enterAxis == 1 ? localNormal.y : localNormal.z) = enterSign;
  hit.distance = tEnter;
  hit.point = ray.GetPoint(tEnter);
  hit.normal = t->TransformDirection(localNormal).normalized();
  hit.collider = const_cast<BoxCollider*>(this);
  return true;
}

}  // namespace velmar
