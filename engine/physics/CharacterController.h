// CharacterController: a collider that walks. Move() carries its object by a motion and stops it at the
// solid colliders in the way, each of which it reports to the object's components (IControllerHitHandler)
// as a ControllerColliderHit; it slides along what it meets instead of stopping dead. The controller's
// volume is an upright box around `center`, `radius` to each side and `height` tall, scaled with its
// object. Triggers never stop it (they see it as any other collider, through Physics' overlaps); two
// solid colliders of which one is a controller report no contact: what the controller runs into reaches
// its object through its moves.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace velmar {

/// Which sides of the controller met a collider during its last move (bits).
enum class CollisionFlags : int32_t {
  None = 0,
  Sides = 1,
  Above = 2,
  Below = 4,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) noexcept {
  return static_cast<CollisionFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool Has(CollisionFlags set, CollisionFlags f) noexcept {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(f)) != 0;
}

class CharacterController final : public Collider {
  VELMAR_OBJECT(CharacterController, Collider)

 public:
  static void DeclareFields(FieldTable& t);

  [[nodiscard]] Vector3 center() const noexcept { return center_; }
  void SetCenter(Vector3 c) noexcept { center_ = c; }
  [[nodiscard]] float radius() const noexcept { return radius_; }
  void SetRadius(float r) noexcept { radius_ = r; }
  [[nodiscard]] float height() const noexcept { return height_; }
  void SetHeight(float h) noexcept { height_ = h; }

  /// Moves the object by `motion` (world units): across first (x, then z), then up or down (y), each part
  /// stopped where the controller's box meets a live solid collider of another object. Hits are reported
  /// after the whole move, in the order they happened. A controller that is not live does not move.
  CollisionFlags Move(Vector3 motion);

  /// The sides met during the last move.
  [[nodiscard]] CollisionFlags collisionFlags() const noexcept { return flags_; }
  /// The last move was stopped from below.
  [[nodiscard]] bool isGrounded() const noexcept { return Has(flags_, CollisionFlags::Below); }

  [[nodiscard]] Bounds bounds() const noexcept override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace velmar
