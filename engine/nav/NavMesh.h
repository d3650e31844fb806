// NavMesh: the walkable surface of a 3D scene as triangles, and the query that snaps a point onto it. A
// scene without a navigation mesh (every 2D map) answers "none found", so callers keep their point.
#pragma once

#include <vector>

#include "engine/core/Vector.h"

namespace velmar {

struct NavMeshHit {
  Vector3 position{};
  float distance = 0;
  bool hit = false;
};

class NavMesh {
 public:
  /// Every area.
  static constexpr int AllAreas = -1;

  /// The nearest point of the mesh to `source` within `maxDistance`; false (and `hit` untouched) when
  /// there is none, also when no mesh is loaded. Areas are not told apart: `areaMask` is kept for callers.
  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);

  /// Replaces the walkable triangles (three corners each, world coordinates).
  static void SetTriangles(std::vector<Vector3> corners);
  /// Forgets the mesh (scene change, tests).
  static void Clear() noexcept;
};

}  // namespace velmar
