// Physics: ray casts against the 3D colliders and the overlap and contact reports of 3D and 2D colliders,
// stepped with the frame loop's fixed steps; character controllers (CharacterController) move against the
// same colliders. What exists is what the game uses: no rigid bodies (nothing pushes anything) and no
// particle collisions.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/physics/Collider.h"

namespace velmar {

class Collider2D;

class Physics {
 public:
  /// Every layer but "Ignore Raycast" (layer 2).
  static constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// The nearest live collider on a layer of `layerMask` that `ray` enters within `maxDistance`; false (and
  /// `hit` untouched) when there is none. Triggers are hit too.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int32_t layerMask = kDefaultRaycastLayers);

  /// One step: compares this step's overlapping pairs with the last step's and reports the differences,
  /// as overlaps when a trigger is involved and as contacts between two solid colliders. The frame loop
  /// runs it after each fixed step's FixedUpdate.
  static void Simulate();

  /// Forgets every overlap in progress (the colliders themselves belong to their objects).
  static void ResetForTests() noexcept;

 private:
  friend class Collider;
  friend class Collider2D;
  friend class CharacterController;
  /// The 3D colliders in attach order, live or not.
  static const std::vector<Collider*>& Colliders() noexcept;
  static void Add(Collider* c);
  static void Remove(Collider* c) noexcept;
  static void Add(Collider2D* c);
  static void Remove(Collider2D* c) noexcept;
};

}  // namespace velmar
