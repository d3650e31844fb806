// Collider, BoxCollider: solid or trigger volumes in the 3D world, found by Physics.Raycast and reported to
// each other's objects when they overlap or touch (Physics). There is no rigid-body simulation: colliders
// never push each other; only a character controller's moves stop at them.
#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace velmar {

class Collider;
class FieldTable;

/// What a ray met: the point and surface normal in world space, the distance along the ray from its origin
/// (world units) and the collider. The collider is borrowed: hold a Ref to keep it past the current frame.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

class Collider : public Component {
  VELMAR_OBJECT(Collider, Component)

 public:
  static void DeclareFields(FieldTable& t);
  ~Collider() override;

  /// A disabled collider is neither hit nor overlapped.
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on) noexcept { enabled_ = on; }
  /// A trigger reports overlaps with every other collider; two solid colliders report contacts.
  [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool on) noexcept { isTrigger_ = on; }
  /// Enabled and on an object active in the hierarchy.
  [[nodiscard]] bool IsLive() const noexcept;

  /// The axis-aligned world box around the collider.
  [[nodiscard]] virtual Bounds bounds() const noexcept;
  /// The nearest point at most `maxDistance` along `ray` where it enters the collider. A ray that starts
  /// inside does not hit it (as a ray leaving a wall does not hit that wall).
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

 protected:
  void OnAttached() override;
  void OnBeforeDestroy() override;

 private:
  bool enabled_ = true;
  bool isTrigger_ = false;
};

/// A box of `size` around `center`, both in the object's local space (so it turns and scales with it).
class BoxCollider final : public Collider {
  VELMAR_OBJECT(BoxCollider, Collider)

 public:
  static void DeclareFields(FieldTable& t);

  [[nodiscard]] Vector3 center() const noexcept { return center_; }
  void SetCenter(Vector3 c) noexcept { center_ = c; }
  [[nodiscard]] Vector3 size() const noexcept { return size_; }
  void SetSize(Vector3 s) noexcept { size_ = s; }

  [[nodiscard]] Bounds bounds() const noexcept override;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

}  // namespace velmar
